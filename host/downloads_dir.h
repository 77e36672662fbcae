#pragma once

#include <expected>
#include <string>

namespace streamsift::host {

// The Downloads folder as the desktop names it (the XDG user directory
// DOWNLOAD), ending with "/" so that a file name can be appended directly,
// or "unable to determine base dir path" when the desktop names none.
std::expected<std::string, std::string> downloadsDir();

// The same answer for a folder already looked up (null when there is none).
std::expected<std::string, std::string> downloadsDirFrom(const char* folder);

} // namespace streamsift::host
