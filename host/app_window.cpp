/*
 * Runs one window and the channel between its page and the host. A message from the page passes an
 * address check and is parsed before runCommand gets it. Operations on the page's MainContext run
 * on the core thread, and their results are posted back to the GTK thread, where the waiting reply
 * is found by its id. Patches come back the same way but are pushed into the page as script. Work
 * posted back holds only a weak reference to the window, so it does nothing once the window is
 * gone.
 */
#include "host/app_window.h"

#include "host/app_address.h"
#include "host/channel_call.h"
#include "host/channel_script.h"
#include "host/desktop_host.h"
#include "host/host_commands.h"

#include <array>
#include <cstdint>
#include <iostream>
#include <vector>

namespace streamsift::host {
namespace {

// The stream requests of the player are made by the web view itself and carry
// the app origin; most stream servers send no CORS headers, so the web view
// must not ask for them.
constexpr std::array<const char*, 3> corsAllowlist{"http://*/*", "https://*/*", nullptr};

void openInBrowser(GtkWindow* window, const char* uri) {
    GError* error = nullptr;
    // GTK sets the error only when it returns FALSE, so it is read and freed in this branch alone.
    if (gtk_show_uri_on_window(window, uri, GDK_CURRENT_TIME, &error) == FALSE) {
        std::cerr << "cannot open " << uri << " in the browser: " << error->message << '\n';
        g_error_free(error);
    }
}

// The converted text is a fresh allocation, copied into the result before it is freed; a failed
// conversion gives an empty text.
std::string jscText(JSCValue* value) {
    const std::unique_ptr<char, decltype(&g_free)> text(jsc_value_to_string(value), &g_free);
    return text ? text.get() : "";
}

// A call is its JSON text, or an array of that text and the long texts that
// travel beside it.
std::expected<ChannelCall, std::string> readCall(JSCValue* message) {
    if (jsc_value_is_array(message) == FALSE) {
        return parseChannelCall(jscText(message));
    }
    const GObjectPtr<JSCValue> length(jsc_value_object_get_property(message, "length"));
    const std::int32_t count = jsc_value_to_int32(length.get());
    std::vector<std::string> texts;
    for (std::int32_t i = 0; i < count; ++i) {
        const GObjectPtr<JSCValue> item(jsc_value_object_get_property_at_index(message, static_cast<guint>(i)));
        // Checked before converting, since jscText would turn a number or an object into some text
        // instead of refusing it.
        if (jsc_value_is_string(item.get()) == FALSE) {
            return std::unexpected(std::string("malformed call: an array call holds texts only"));
        }
        texts.push_back(jscText(item.get()));
    }
    if (texts.empty()) {
        return std::unexpected(std::string("malformed call: an array call starts with the call's JSON"));
    }
    // For an array of three texts, the first becomes the call and the other two stay in their
    // order. The erase removes the moved-from first entry, so that it is not taken for a long
    // text.
    std::string call = std::move(texts.front());
    texts.erase(texts.begin());
    return parseChannelCall(call, std::move(texts));
}

} // namespace

AppWindow::AppWindow(DesktopHost& host, const WindowOptions& options)
    : host_(host), label_(options.label), content_(newContentManager()) {
    // The context, content manager and automation flag can be set only while the view is
    // constructed, hence g_object_new with properties. content_ is declared before view_ in the
    // class, so it is ready here.
    view_ = refObject(WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", host.webContext(),
                                                   "user-content-manager", content_.get(),
                                                   "is-controlled-by-automation", host.automation() ? TRUE : FALSE,
                                                   nullptr)));
    WebKitSettings* settings = webkit_web_view_get_settings(view_.get());
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
    // Compositing through a software rasteriser (llvmpipe: no GPU, or a
    // virtual display) took 24 to 50 ms a frame when idle and up to 400 ms
    // while the channel table scrolled; drawing without it kept every frame
    // under 35 ms. With a GPU, WebKit's own choice stays.
    if (host.softwareGraphics()) {
        webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    }
    // The list ends with a null pointer, which is how WebKit finds its length.
    webkit_web_view_set_cors_allowlist(view_.get(), corsAllowlist.data());
    g_signal_connect(view_.get(), "decide-policy", G_CALLBACK(decidePolicyCb), this);
    g_signal_connect(view_.get(), "load-changed", G_CALLBACK(loadChangedCb), this);
    g_signal_connect(view_.get(), "close", G_CALLBACK(viewCloseCb), this);

    window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_title(window_, options.title.c_str());
    gtk_window_set_default_size(window_, options.width, options.height);
    gtk_window_set_decorated(window_, options.decorations ? TRUE : FALSE);
    gtk_window_set_skip_taskbar_hint(window_, options.skipTaskbar ? TRUE : FALSE);
    if (GdkPixbuf* icon = host.icon()) {
        gtk_window_set_icon(window_, icon);
    }
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_.get()));
    // Covers a window that GTK destroys on its own; the destructor disconnects this handler before
    // it destroys the window itself.
    g_signal_connect(window_, "destroy", G_CALLBACK(destroyCb), this);

    // Gives the window a context before the first load is committed, so context_ is set from the
    // start; that commit then replaces it.
    resetContext();
    webkit_web_view_load_uri(view_.get(), options.address.c_str());
    gtk_widget_show_all(GTK_WIDGET(window_));
}

// The handlers carry a raw pointer to this object, so they are disconnected before the window is
// destroyed. This also keeps destroyCb from reporting to the host a window that is already being
// torn down here. When GTK destroyed the window first, window_ is null and that part is skipped.
AppWindow::~AppWindow() {
    releaseContext();
    g_signal_handlers_disconnect_by_data(content_.get(), this);
    g_signal_handlers_disconnect_by_data(view_.get(), this);
    if (window_ != nullptr) {
        g_signal_handlers_disconnect_by_data(window_, this);
        gtk_widget_destroy(GTK_WIDGET(window_));
    }
}

// Called from the constructor's initialiser list, so it may only pass `this` on as signal data and
// must not use members declared after content_.
GObjectPtr<WebKitUserContentManager> AppWindow::newContentManager() {
    GObjectPtr<WebKitUserContentManager> manager(webkit_user_content_manager_new());
    const std::string handler(channelHandlerName);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager.get(), handler.c_str(), nullptr);
    // The signal's detail is the handler name, so only messages sent to that handler reach
    // messageCb.
    g_signal_connect(manager.get(), ("script-message-with-reply-received::" + handler).c_str(),
                     G_CALLBACK(messageCb), this);

    const std::string source(channelScript());
    const std::string appPages = std::string(appScheme) + "://*/*";
    const std::array<const char*, 2> allowList{appPages.c_str(), nullptr};
    // Injected at document start, the script runs before the page's own scripts. The allow list
    // and the top-frame setting keep it out of pages of other schemes and out of frames.
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowList.data(), nullptr);
    webkit_user_content_manager_add_script(manager.get(), script);
    webkit_user_script_unref(script);
    return manager;
}

void AppWindow::resetContext() {
    // Every page load starts the interface afresh, so it gets a fresh state object.
    releaseContext();
    context_ = std::make_shared<MainContext>(host_.coreThread(), host_.http(), host_.coreServices());
    // The listener captures this number by value. If context 1 has a patch queued when a load
    // creates context 2, the comparison of 1 with 2 drops it.
    const std::uint64_t generation = ++contextGeneration_;
    // Patches are written on the core thread and pushed from this one, in order.
    context_->setPatchListener(
        [&gtk = host_.executor(), window = std::weak_ptr(self_), generation](const std::string& patch) {
            gtk.post([window, generation, patch] {
                // Checked on the GTK thread, when the patch is about to be pushed, because the
                // window or its context may have changed since it was posted.
                if (auto alive = window.lock(); alive && (*alive)->contextGeneration_ == generation) {
                    (*alive)->push("patch", patch);
                }
            });
        });
}

// The posted task has an empty body: its capture carries the reference to the core thread and
// drops it there. The move leaves context_ null, so a second call does nothing.
void AppWindow::releaseContext() {
    if (context_) {
        host_.coreThread().post([doomed = std::move(context_)] {});
    }
}

// The reply stays in the map and only its id crosses threads. The task holds its own reference to
// the context, so a page load that replaces context_ meanwhile does not take the object away from
// a running call. The executor is captured by reference and must outlive the posted work.
void AppWindow::invokeContext(std::string operation, nlohmann::json args, CommandReply reply) {
    const std::uint64_t id = nextReplyId_++;
    pendingReplies_.emplace(id, std::move(reply));
    host_.coreThread().post([context = context_, operation = std::move(operation), args = std::move(args),
                             &gtk = host_.executor(), window = std::weak_ptr(self_), id] {
        context->invoke(operation, args, [&gtk, window, id](CommandResult result) {
            gtk.post([window, id, result = std::move(result)]() mutable {
                if (auto alive = window.lock()) {
                    (*alive)->answer(id, std::move(result));
                }
            });
        });
    });
}

void AppWindow::answer(std::uint64_t id, CommandResult result) {
    auto found = pendingReplies_.find(id);
    // An id is answered once at most; a further result for it finds no entry and is dropped.
    if (found == pendingReplies_.end()) {
        return;
    }
    const CommandReply reply = std::move(found->second);
    // Erased before the reply runs, so a reply that starts another call finds the map without the
    // finished entry.
    pendingReplies_.erase(found);
    reply(std::move(result));
}

void AppWindow::push(std::string_view kind, const std::string& json) const {
    // The JSON text is the call's argument itself, so the page's script engine
    // reads it once, as it parses the call: no copy of it goes into a GVariant
    // and no string of it is handed to JSON.parse.
    std::string script;
    // The fixed text takes 31 characters, so a kind of up to 17 fits without growing the string;
    // "patch" needs 36 in all.
    script.reserve(json.size() + 48);
    // Both parts go in unquoted: `kind` must continue a JavaScript name and `json` must be
    // complete JSON, or the script does not parse. No callback is given, so such an error is not
    // reported to the caller.
    script.append("window.streamsift.__receive_").append(kind).append("(").append(json).append(");");
    webkit_web_view_evaluate_javascript(view_.get(), script.data(), static_cast<gssize>(script.size()), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
}

void AppWindow::close() const {
    // Asks GTK to close the window as its close button would; the clean-up follows from the
    // destroy signal.
    gtk_window_close(window_);
}

void AppWindow::onMessage(JSCValue* message, CommandReply reply) {
    // The address is read anew for each message, because the view may have moved to another page
    // since the last one.
    const char* uri = webkit_web_view_get_uri(view_.get());
    if (uri == nullptr || !isAppAddress(uri)) {
        reply(std::unexpected("the page " + std::string(uri == nullptr ? "(none)" : uri) +
                              " is not allowed to call the host"));
        return;
    }
    auto call = readCall(message);
    if (!call) {
        reply(std::unexpected(call.error()));
        return;
    }
    runCommand(*this, std::move(*call), std::move(reply));
}

// Returns whether the view itself may load the address. A web address goes to the browser only
// after a clicked link or a new-window request, so a page's script cannot open the browser by a
// plain redirect.
bool AppWindow::allowNavigation(WebKitNavigationPolicyDecision* decision, bool newWindow) const {
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(decision);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri != nullptr && isAppAddress(uri)) {
        return true;
    }
    const bool followed =
        newWindow || webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
    if (uri != nullptr && isWebAddress(uri) && followed) {
        openInBrowser(window_, uri);
    } else {
        std::cerr << "refused navigation of window " << label_ << " to " << (uri == nullptr ? "(none)" : uri)
                  << '\n';
    }
    return false;
}

gboolean AppWindow::messageCb(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                              gpointer self) {
    static_cast<AppWindow*>(self)->onMessage(message, makePageReply(reply, jsc_value_get_context(message)));
    // TRUE tells WebKit that the message is handled and that the reply may come later.
    return TRUE;
}

gboolean AppWindow::decidePolicyCb(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        // FALSE leaves responses to WebKit's default handling; they are not navigation decisions,
        // so the cast below would not fit them.
        return FALSE;
    }
    // New windows are opened by the host only; a page's window.open of an
    // outside page goes to the browser like a followed link.
    const bool newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
    // allowNavigation must stay the first operand, since it also opens the browser. With
    // `!newWindow` first, a window.open of a web page would be ignored without reaching it.
    const bool allowed =
        static_cast<AppWindow*>(self)->allowNavigation(WEBKIT_NAVIGATION_POLICY_DECISION(decision), newWindow) &&
        !newWindow;
    if (allowed) {
        webkit_policy_decision_use(decision);
    } else {
        webkit_policy_decision_ignore(decision);
    }
    return TRUE;
}

void AppWindow::loadChangedCb(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    // At this point the new page has replaced the old one; an earlier event would take the context
    // from a page still in use if the load then failed.
    if (event == WEBKIT_LOAD_COMMITTED) {
        static_cast<AppWindow*>(self)->resetContext();
    }
}

void AppWindow::viewCloseCb(WebKitWebView*, gpointer self) {
    static_cast<AppWindow*>(self)->close();
}

void AppWindow::destroyCb(GtkWidget*, gpointer self) {
    auto* window = static_cast<AppWindow*>(self);
    // Cleared first, so that the destructor does not destroy the window a second time.
    window->window_ = nullptr;
    window->host_.windowDestroyed(window->label_);
}

} // namespace streamsift::host
