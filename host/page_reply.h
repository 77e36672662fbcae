#pragma once

#include <webkit2/webkit2.h>

#include <expected>
#include <functional>
#include <string>

namespace streamsift::host {

// What a command answers: a JSON text, or a failure message.
using CommandResult = std::expected<std::string, std::string>;
using CommandReply = std::function<void(CommandResult)>;

// Makes the reply function of one call of the page. It holds the call's
// reply object until it is used; the page's Promise resolves with the JSON
// text (parsed by the injected script) or rejects with the message. Only the
// first use answers, later ones are ignored.
CommandReply makePageReply(WebKitScriptMessageReply* reply, JSCContext* context);

} // namespace streamsift::host
