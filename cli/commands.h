#pragma once

#include <span>
#include <string_view>

namespace streamsift::cli {

// Exit statuses of every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1; // the input or the output could not be used
inline constexpr int kExitUsage = 2;   // bad arguments, or input the command cannot read

// One subcommand of streamsift-cli: `run` gets the arguments after the
// command's name and gives the exit status; `usage` is what --help shows.
struct Command {
    std::string_view name;
    std::string_view usage;
    int (*run)(std::span<const std::string_view> args);
};

int runParseCommand(std::span<const std::string_view> args);
int runRecogniseCommand(std::span<const std::string_view> args);
int runHttpCommand(std::span<const std::string_view> args);
int runCheckCommand(std::span<const std::string_view> args);

} // namespace streamsift::cli
