#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace streamsift {

// The text rules that playlist reading shares with the page's script engine.
// Text is UTF-8; bytes that are not well-formed UTF-8 are carried through as
// they are and never break a line.

// Length in bytes of the line break starting at `pos` (LF, CR, U+2028 or
// U+2029), or 0 when none starts there.
std::size_t lineBreakLength(std::string_view text, std::size_t pos);

// Position of the first line break at or after `from`, or text.size().
std::size_t findLineBreak(std::string_view text, std::size_t from);

// Removes from both ends what the script engine's trim removes: tab, U+000B,
// U+000C, space, U+00A0, U+FEFF, the other space separators (U+1680,
// U+2000-U+200A, U+202F, U+205F, U+3000) and the line breaks. U+0085 stays.
std::string_view trimWhitespace(std::string_view text);

// Full Unicode lower-casing without regard to locale, with the context rules
// (final sigma) of the root locale. Ill-formed bytes stay as they are.
std::string toLowerCase(std::string_view text);

} // namespace streamsift
