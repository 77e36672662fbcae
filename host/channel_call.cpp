/*
 * Checks the shape of a posted call and merges its separately sent texts into the arguments, so
 * that handlers see one ordinary args object.
 */
#include "host/channel_call.h"

#include <cstdint>

namespace streamsift::host {

std::expected<ChannelCall, std::string> parseChannelCall(std::string_view text, std::vector<std::string> largeTexts) {
    // With exceptions off, bad JSON gives a discarded value, which is not an object and so fails
    // the next check.
    auto message = nlohmann::json::parse(text, nullptr, false);
    if (!message.is_object() || !message.contains("command") || !message["command"].is_string()) {
        return std::unexpected(std::string("malformed call: expected {\"command\": text, \"args\": object}"));
    }
    ChannelCall call{message["command"].get<std::string>()};
    // A missing or null "args" leaves the default empty object in place.
    if (auto args = message.find("args"); args != message.end() && !args->is_null()) {
        call.args = std::move(*args);
    }
    const auto large = message.find("large");
    // A "large" that is not an array counts as SIZE_MAX, which no vector's size can match, so it
    // is refused below.
    const std::size_t named = large == message.end() ? 0 : (large->is_array() ? large->size() : SIZE_MAX);
    if (named != largeTexts.size() || (named > 0 && !call.args.is_object())) {
        return std::unexpected(std::string("malformed call: the large texts do not match the names in \"large\""));
    }
    for (std::size_t i = 0; i < named; ++i) {
        const auto& name = (*large)[i];
        if (!name.is_string()) {
            return std::unexpected(std::string("malformed call: the names in \"large\" must be texts"));
        }
        // Replaces a plain argument of the same name.
        call.args[name.get<std::string>()] = std::move(largeTexts[i]);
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
