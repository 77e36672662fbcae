#pragma once

#include <string>
#include <string_view>

namespace streamsift {

// Decodes a response body to UTF-8. A byte-order mark at the start (UTF-8,
// UTF-16LE, UTF-16BE) decides the character set and is dropped; otherwise the
// "charset" parameter of `contentType` does, and UTF-8 when there is none or
// it names no known character set. Invalid sequences become U+FFFD.
std::string decodeBody(std::string_view bytes, std::string_view contentType);

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool isValidUtf8(std::string_view text);

} // namespace streamsift
