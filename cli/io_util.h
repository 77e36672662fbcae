#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace streamsift::cli {

// The whole content of a file, or of standard input for "-"; the message
// names the file and the reason when it cannot be read.
std::expected<std::string, std::string> readInput(std::string_view source);

// Writes text to standard output as it is; false when that failed.
bool writeOutput(std::string_view text);

// Reports a bad argument of `command` on standard error and gives kExitUsage.
int usageError(std::string_view command, std::string_view message);

} // namespace streamsift::cli
