#pragma once

#include <cstddef>
#include <string_view>

namespace streamsift {

// One step through UTF-8 text. A well-formed sequence gives its code point and
// length; an ill-formed one gives codePoint -1 and the length of its maximal
// well-formed prefix (at least 1), so that a caller replacing it with U+FFFD
// follows the same rule as ICU, WHATWG decoders and the web view.
struct Utf8Step {
    char32_t codePoint = 0;
    std::size_t length = 1;
    bool valid = true;
};

// Decodes the sequence starting at `pos`, which must be inside `text`.
Utf8Step decodeUtf8(std::string_view text, std::size_t pos);

// Appends the UTF-8 form of a code point.
void appendUtf8(std::string& out, char32_t codePoint);

} // namespace streamsift
