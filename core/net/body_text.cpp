/*
 * Converts response bodies to UTF-8 through ICU and tests text for well-formed UTF-8. decodeBody()
 * settles on a character set name, openConverter() turns it into a converter with the replacement
 * callback installed, and convertToUtf8() pumps the bytes through it in chunks. isValidUtf8()
 * stands apart: it uses the project's own decoder and changes nothing.
 */
#include "core/net/body_text.h"

#include "core/net/ascii_text.h"
#include "core/utf8.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <array>
#include <memory>
#include <optional>

namespace streamsift {

namespace {

struct ConverterDeleter {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterDeleter>;

struct ByteOrderMark {
    std::string_view bytes;
    const char* charset;
};

constexpr std::array<ByteOrderMark, 3> byteOrderMarks{{
    {"\xEF\xBB\xBF", "UTF-8"},
    {"\xFF\xFE", "UTF-16LE"},
    {"\xFE\xFF", "UTF-16BE"},
}};

// The value of the first "charset" parameter of a Content-Type value, quotes removed.
std::string charsetParameter(std::string_view contentType) {
    auto rest = contentType;
    // The part before the first semicolon is the media type and is skipped. In text/html;
    // Charset="utf-16le" the name matches despite its case, and the result is utf-16le without
    // quotes.
    for (auto semicolon = rest.find(';'); semicolon != std::string_view::npos; semicolon = rest.find(';')) {
        rest.remove_prefix(semicolon + 1);
        const auto parameter = rest.substr(0, rest.find(';'));
        const auto equals = parameter.find('=');
        if (equals != std::string_view::npos &&
            equalsIgnoringAsciiCase(trimBlanks(parameter.substr(0, equals)), "charset")) {
            auto value = trimBlanks(parameter.substr(equals + 1));
            // The size test keeps a lone quote character from counting as both the opening and the
            // closing one.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
                value = value.substr(1, value.size() - 2);
            }
            return std::string(trimBlanks(value));
        }
    }
    return {};
}

// ICU would write U+001A for some single-byte character sets; the rule is U+FFFD everywhere.
void writeReplacementCharacter(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                               UConverterCallbackReason reason, UErrorCode* error) {
    // Reasons beyond this one announce a reset, close or clone of the converter, where there is no
    // bad input to replace.
    if (reason > UCNV_IRREGULAR) {
        return;
    }
    static constexpr UChar replacement = 0xFFFD;
    *error = U_ZERO_ERROR;
    // ICU's write does nothing while the error holds a failure, so it is cleared first. The
    // cleared error also tells ICU to carry on after the bad sequence.
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, error);
}

Converter openConverter(const std::string& charset) {
    UErrorCode error = U_ZERO_ERROR;
    // An empty name would open ICU's default converter, not UTF-8.
    Converter converter(ucnv_open(charset.empty() ? "UTF-8" : charset.c_str(), &error));
    // An unknown name falls back to UTF-8. Null is returned if that cannot be opened either, and
    // decodeBody() then hands back the bytes unconverted.
    if (U_FAILURE(error)) {
        error = U_ZERO_ERROR;
        converter.reset(ucnv_open("UTF-8", &error));
    }
    if (converter) {
        ucnv_setToUCallBack(converter.get(), writeReplacementCharacter, nullptr, nullptr, nullptr, &error);
    }
    return converter;
}

std::string convertToUtf8(std::string_view bytes, UConverter* source) {
    UErrorCode error = U_ZERO_ERROR;
    const Converter target(ucnv_open("UTF-8", &error));
    std::array<UChar, 1024> pivot{};
    // Both pivot pointers must live across the loop: they mark UTF-16 units already decoded but
    // not yet written when the chunk filled up.
    UChar* pivotSource = pivot.data();
    UChar* pivotTarget = pivot.data();
    std::array<char, 16384> chunk{};
    const char* input = bytes.data();
    std::string text;
    bool reset = true;
    do {
        // ICU returns at once when given a failure code, so the overflow of the previous round
        // must be cleared.
        error = U_ZERO_ERROR;
        char* output = chunk.data();
        ucnv_convertEx(target.get(), source, &output, chunk.data() + chunk.size(), &input, bytes.data() + bytes.size(),
                       pivot.data(), &pivotSource, &pivotTarget, pivot.data() + pivot.size(), reset, true, &error);
        // Only the first call may reset the converters; a later reset would discard the state
        // carried between chunks.
        reset = false;
        // A full chunk reports overflow and brings another round: 40000 bytes of ASCII come out as
        // 16384, 16384 and 7232.
        text.append(chunk.data(), static_cast<std::size_t>(output - chunk.data()));
    } while (error == U_BUFFER_OVERFLOW_ERROR);
    return text;
}

} // namespace

std::string decodeBody(std::string_view bytes, std::string_view contentType) {
    std::string charset;
    for (const auto& mark : byteOrderMarks) {
        if (bytes.starts_with(mark.bytes)) {
            // Setting the name here makes the mark win over the Content-Type, which is consulted
            // only while charset is empty.
            charset = mark.charset;
            bytes.remove_prefix(mark.bytes.size());
            break;
        }
    }
    if (charset.empty()) {
        charset = charsetParameter(contentType);
    }
    const auto converter = openConverter(charset);
    if (!converter) {
        return std::string(bytes);
    }
    return convertToUtf8(bytes, converter.get());
}

bool isValidUtf8(std::string_view text) {
    // Stops at the first ill-formed sequence; empty text counts as valid.
    for (std::size_t pos = 0; pos < text.size();) {
        const Utf8Step step = decodeUtf8(text, pos);
        if (!step.valid) {
            return false;
        }
        pos += step.length;
    }
    return true;
}

} // namespace streamsift
