/*
 * Wraps WebKit's reply object in a copyable function. Copies share one PendingReply, so the first
 * call answers and later ones find the reply gone. The JavaScript context stays referenced as
 * well, because a successful answer is a string value created in it.
 */
#include "host/page_reply.h"

#include "host/gobject_ptr.h"

#include <memory>

namespace streamsift::host {
namespace {

class PendingReply {
public:
    PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
        : reply_(webkit_script_message_reply_ref(reply)), context_(refObject(context)) {}
    // The reply is still set here only if no copy of the function was called; its reference is
    // then released without an answer.
    ~PendingReply() {
        if (reply_ != nullptr) {
            webkit_script_message_reply_unref(reply_);
        }
    }
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;

    void send(const CommandResult& result) {
        if (reply_ == nullptr) {
            return;
        }
        if (result) {
            const GObjectPtr<JSCValue> value(jsc_value_new_string(context_.get(), result->c_str()));
            webkit_script_message_reply_return_value(reply_, value.get());
        } else {
            webkit_script_message_reply_return_error_message(reply_, result.error().c_str());
        }
        webkit_script_message_reply_unref(reply_);
        reply_ = nullptr;
    }

private:
    WebKitScriptMessageReply* reply_;
    GObjectPtr<JSCContext> context_;
};

} // namespace

CommandReply makePageReply(WebKitScriptMessageReply* reply, JSCContext* context) {
    // std::function needs a copyable target, and PendingReply cannot be copied.
    auto pending = std::make_shared<PendingReply>(reply, context);
    return [pending](CommandResult result) { pending->send(result); };
}

} // namespace streamsift::host
