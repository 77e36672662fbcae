/*
 * Locates line breaks, trims white space and lower-cases UTF-8 text for the playlist readers, with
 * positions and lengths counted in bytes. Line searches screen each byte through a small table and
 * confirm candidates by their full byte sequence. Trimming peels one character at a time off
 * either end and returns a view into the caller's text, which must outlive it. Lower-casing
 * handles pure ASCII by itself and passes other text to ICU in well-formed runs, through one case
 * map that is opened on first use and shared from then on.
 */
#include "core/playlist/playlist_text.h"

#include "core/utf8.h"

#include <unicode/ucasemap.h>

#include <array>
#include <climits>
#include <memory>
#include <stdexcept>

namespace streamsift {

namespace {

constexpr unsigned char kLf = 0x0A;
constexpr unsigned char kCr = 0x0D;

// UTF-8 forms of the white space that trim removes, besides the one-byte ones.
constexpr std::array<std::string_view, 19> kWideWhitespace{
    "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
    "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87",
    "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9",
    "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80", "\xEF\xBB\xBF",
};

bool isNarrowWhitespace(char c) {
    return c == '\t' || c == '\v' || c == '\f' || c == ' ' || c == '\n' || c == '\r';
}

// Length of the white space character at the start (or end) of `text`, or 0.
std::size_t leadingWhitespace(std::string_view text) {
    // The text must not be empty, since front() has no defined result then; trimWhitespace checks
    // this before each call.
    if (isNarrowWhitespace(text.front())) {
        return 1;
    }
    for (auto form : kWideWhitespace) {
        if (text.starts_with(form)) {
            return form.size();
        }
    }
    return 0;
}

std::size_t trailingWhitespace(std::string_view text) {
    if (isNarrowWhitespace(text.back())) {
        return 1;
    }
    for (auto form : kWideWhitespace) {
        if (text.ends_with(form)) {
            return form.size();
        }
    }
    return 0;
}

// ICU allocates the map, so it has to be released by ucasemap_close rather than by delete.
struct CaseMapCloser {
    void operator()(UCaseMap* map) const { ucasemap_close(map); }
};

const UCaseMap& rootCaseMap() {
    // Initialised once even when threads race here; if opening throws, the next call tries again.
    static const std::unique_ptr<UCaseMap, CaseMapCloser> map = [] {
        UErrorCode error = U_ZERO_ERROR;
        std::unique_ptr<UCaseMap, CaseMapCloser> opened(ucasemap_open("", 0, &error));
        if (U_FAILURE(error) || !opened) {
            throw std::runtime_error("cannot open the root case map");
        }
        return opened;
    }();
    return *map;
}

// Lower-cases well-formed UTF-8 text with ICU.
void appendLowerCase(std::string& out, std::string_view text) {
    if (text.empty()) {
        return;
    }
    // Keeps the capacity below within int32_t: the longest text accepted, 715827882 bytes, asks
    // for 1073741827.
    if (text.size() > static_cast<std::size_t>(INT_MAX / 3)) {
        throw std::length_error("text too long to lower-case");
    }
    const auto sourceLength = static_cast<int32_t>(text.size());
    const std::size_t start = out.size();
    // Lower-casing grows UTF-8 text by at most half again (U+0130 takes 2 bytes
    // and gives 3), so this is almost always enough at the first attempt.
    int32_t capacity = sourceLength + sourceLength / 2 + 4;
    for (int attempt = 0; attempt < 2; ++attempt) {
        out.resize(start + static_cast<std::size_t>(capacity));
        UErrorCode error = U_ZERO_ERROR;
        const int32_t written = ucasemap_utf8ToLower(&rootCaseMap(), out.data() + start, capacity, text.data(),
                                                     sourceLength, &error);
        if (error == U_BUFFER_OVERFLOW_ERROR) {
            // On overflow ICU returns the full length needed, so the second attempt has exactly
            // enough room. A result that fills the buffer without a terminator is only a warning,
            // which U_FAILURE does not report.
            capacity = written;
            continue;
        }
        if (U_FAILURE(error)) {
            throw std::runtime_error("lower-casing failed");
        }
        out.resize(start + static_cast<std::size_t>(written));
        return;
    }
    throw std::runtime_error("lower-casing failed");
}

bool isAscii(std::string_view text) {
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass as ASCII without
        // the cast.
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

} // namespace

// Needs pos to be inside the text. CR LF counts as two breaks of one byte each, and a three-byte
// form cut off by the end of the text counts as none.
std::size_t lineBreakLength(std::string_view text, std::size_t pos) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte == kLf || byte == kCr) {
        return 1;
    }
    if (byte == 0xE2 && pos + 2 < text.size() && text[pos + 1] == '\x80' &&
        (text[pos + 2] == '\xA8' || text[pos + 2] == '\xA9')) {
        return 3;
    }
    return 0;
}

std::size_t findLineBreak(std::string_view text, std::size_t from) {
    // The bytes that can begin a line break; one look per byte of the line.
    static constexpr std::array<bool, 256> mayBreak = [] {
        std::array<bool, 256> table{};
        table[kLf] = table[kCr] = table[0xE2] = true;
        return table;
    }();
    // 0xE2 also begins other characters: in "a–b" plus LF, the dash (E2 80 93) at 1 passes the
    // table but has break length 0, so the result is 5. A start at or past the end gives the
    // text's size.
    for (std::size_t pos = from; pos < text.size(); ++pos) {
        if (mayBreak[static_cast<unsigned char>(text[pos])] && lineBreakLength(text, pos) != 0) {
            return pos;
        }
    }
    return text.size();
}

std::string_view trimWhitespace(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = leadingWhitespace(text);
        if (length == 0) {
            break;
        }
        text.remove_prefix(length);
    }
    while (!text.empty()) {
        const std::size_t length = trailingWhitespace(text);
        if (length == 0) {
            break;
        }
        text.remove_suffix(length);
    }
    return text;
}

std::string toLowerCase(std::string_view text) {
    std::string out;
    if (isAscii(text)) {
        out.resize(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            out[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
        return out;
    }
    out.reserve(text.size());
    // Well-formed runs are lower-cased whole, so that context rules such as the
    // final sigma see their neighbours; ill-formed bytes are copied between them.
    std::size_t runStart = 0;
    std::size_t pos = 0;
    // The loop relies on step.length being at least 1 to advance. For "A", a stray byte FF and
    // "B", the run "A" is lowered, FF is copied as it is, and "B" is left for the call after the
    // loop.
    while (pos < text.size()) {
        const Utf8Step step = decodeUtf8(text, pos);
        if (!step.valid) {
            appendLowerCase(out, text.substr(runStart, pos - runStart));
            out.append(text, pos, step.length);
            runStart = pos + step.length;
        }
        pos += step.length;
    }
    appendLowerCase(out, text.substr(runStart));
    return out;
}

} // namespace streamsift
