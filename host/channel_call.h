#pragma once

#include <nlohmann/json.hpp>

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace streamsift::host {

// One call of the page: the text {"command": ..., "args": {...}} it posted.
struct ChannelCall {
    std::string command;
    nlohmann::json args = nlohmann::json::object();
};

// `text` is the call's JSON. Long text arguments travel beside it, unquoted
// (a 14 MB playlist took 200 ms to read back out of JSON): the call then
// names them in order in "large", and `largeTexts` holds their values.
std::expected<ChannelCall, std::string> parseChannelCall(std::string_view text,
                                                         std::vector<std::string> largeTexts = {});

// The two fixed commands, compared exactly: now_mod answers 1, now_system 0.
std::optional<int> fixedCommandAnswer(std::string_view command);

// "command " + name + " not found", with the name as it was sent.
std::string commandNotFound(std::string_view command);

} // namespace streamsift::host
