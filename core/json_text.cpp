/*
 * Writes text as a JSON string literal by alternating between two steps: copy the longest run of
 * plain bytes, then handle the one byte or UTF-8 sequence that stopped it. For a"b it copies a,
 * writes the escaped quote, then copies b.
 */
#include "core/json_text.h"

#include "core/utf8.h"

#include <array>

namespace streamsift {

namespace {

// Bytes that can be copied as they are: printable ASCII other than the quote
// and the backslash. Everything else needs a look.
constexpr std::array<bool, 256> plainBytes = [] {
    std::array<bool, 256> table{};
    for (int byte = 0x20; byte < 0x80; ++byte) {
        table[static_cast<std::size_t>(byte)] = byte != '"' && byte != '\\';
    }
    return table;
}();

void appendControlEscape(std::string& out, unsigned char byte) {
    switch (byte) {
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: break;
    }
    constexpr std::string_view hex = "0123456789abcdef";
    out += "\\u00";
    out.push_back(hex[byte >> 4]);
    out.push_back(hex[byte & 0x0F]);
}

} // namespace

void appendJsonString(std::string& out, std::string_view text) {
    out.push_back('"');
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t run = pos;
        // The cast matters where char is signed: a byte such as 0xC3 would otherwise become a
        // negative index.
        while (run < text.size() && plainBytes[static_cast<unsigned char>(text[run])]) {
            ++run;
        }
        out.append(text, pos, run - pos);
        pos = run;
        if (pos >= text.size()) {
            break;
        }
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte == '"' || byte == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(byte));
            ++pos;
        } else if (byte < 0x20) {
            appendControlEscape(out, byte);
            ++pos;
        } else {
            // Bytes from 0x80 up arrive here. The loop relies on step.length being at least 1, for
            // invalid sequences too, or pos would stand still.
            const Utf8Step step = decodeUtf8(text, pos);
            if (step.valid) {
                out.append(text, pos, step.length);
            } else {
                out += "\xEF\xBF\xBD";
            }
            pos += step.length;
        }
    }
    out.push_back('"');
}

std::string jsonString(std::string_view text) {
    std::string out;
    // Room for the text and its two quotes; escapes may still make the string grow.
    out.reserve(text.size() + 2);
    appendJsonString(out, text);
    return out;
}

} // namespace streamsift
