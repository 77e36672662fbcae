#include "host/channel_call.h"

namespace streamsift::host {

std::expected<ChannelCall, std::string> parseChannelCall(std::string_view text) {
    auto message = nlohmann::json::parse(text, nullptr, false);
    if (!message.is_object() || !message.contains("command") || !message["command"].is_string()) {
        return std::unexpected(std::string("malformed call: expected {\"command\": text, \"args\": object}"));
    }
    ChannelCall call{message["command"].get<std::string>()};
    if (auto args = message.find("args"); args != message.end() && !args->is_null()) {
        call.args = std::move(*args);
    }
    return call;
}

std::optional<int> fixedCommandAnswer(std::string_view command) {
    if (command == "now_system") {
        return 0;
    }
    if (command == "now_mod") {
        return 1;
    }
    return std::nullopt;
}

std::string commandNotFound(std::string_view command) {
    return "command " + std::string(command) + " not found";
}

} // namespace streamsift::host
