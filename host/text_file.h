#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace streamsift::host {

// Writes text (already UTF-8, no byte-order mark added) to a path, creating
// the file or replacing its whole content. A file that cannot be created
// fails with "path: " + path + ": " + the system's error; a failure while
// writing gives the system's error alone.
std::expected<void, std::string> writeTextFile(const std::string& path, std::string_view text);

} // namespace streamsift::host
