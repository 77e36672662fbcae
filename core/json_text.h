#pragma once

#include <string>
#include <string_view>

namespace streamsift {

// Appends `text` as a JSON string literal, quotes included. Control characters,
// the quote and the backslash are escaped; every ill-formed UTF-8 sequence
// becomes U+FFFD, so that the output is always valid JSON even when a playlist
// holds bytes that are no text. Used for payloads of 100 000 rows, so runs of
// plain bytes are copied in one piece.
void appendJsonString(std::string& out, std::string_view text);

// The same as a new string.
std::string jsonString(std::string_view text);

} // namespace streamsift
