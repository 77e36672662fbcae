/*
 * Table tests for decodeBody, which turns response bytes and a Content-Type value into UTF-8 text,
 * and for isValidUtf8. The tables fix the order in which the encoding is chosen and show that
 * undecodable bytes become the replacement character EF BF BD instead of causing a failure.
 */
#include "core/net/body_text.h"

#include <gtest/gtest.h>

namespace streamsift {
namespace {

struct DecodeCase {
    const char* name;
    // A std::string can hold zero bytes. The UTF-16 cases pass the length 6 themselves, because a
    // plain literal would end at its first zero.
    std::string bytes;
    const char* contentType;
    std::string expected;
};

TEST(DecodeBody, FollowsByteOrderMarkThenCharsetThenUtf8) {
    // FF FE is a mark only at the start: after "a" it is two invalid bytes and gives two
    // replacement characters. A sequence cut off at the end, E4 B8, gives just one. Some literals
    // are split after a hex escape because the escape would otherwise swallow following letters
    // such as "caf".
    const std::vector<DecodeCase> cases = {
        {"utf-8 without charset", "caf\xC3\xA9", "text/plain", "caf\xC3\xA9"},
        {"iso-8859-1 by parameter", "caf\xE9 \xA3", "text/plain; charset=iso-8859-1", "caf\xC3\xA9 \xC2\xA3"},
        {"parameter name and value in any case", "caf\xE9", "text/plain;CharSet=ISO-8859-1", "caf\xC3\xA9"},
        {"quoted parameter", "caf\xE9", "text/html; boundary=x; charset=\"latin1\"", "caf\xC3\xA9"},
        {"windows-1251", "\xCF\xF0\xE8", "text/plain; charset=windows-1251", "\xD0\x9F\xD1\x80\xD0\xB8"},
        {"gbk", "\xD6\xD0\xCE\xC4", "text/plain; charset=gbk", "\xE4\xB8\xAD\xE6\x96\x87"},
        {"invalid bytes without charset", "a\xE9z", "text/plain", "a\xEF\xBF\xBDz"},
        {"invalid bytes without content type", "a\xFF\xFE", "", "a\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"truncated sequence at the end", "ab\xE4\xB8", "", "ab\xEF\xBF\xBD"},
        {"unknown charset reads as utf-8", "caf\xC3\xA9\xE9", "text/plain; charset=no-such-set",
         "caf\xC3\xA9\xEF\xBF\xBD"},
        {"empty charset reads as utf-8", "caf\xC3\xA9", "text/plain; charset=", "caf\xC3\xA9"},
        {"utf-8 mark wins over parameter", "\xEF\xBB\xBF" "caf\xC3\xA9", "text/plain; charset=iso-8859-1",
         "caf\xC3\xA9"},
        {"utf-16le mark", std::string("\xFF\xFE" "h\0i\0", 6), "text/plain; charset=utf-8", "hi"},
        {"utf-16be mark", std::string("\xFE\xFF\0h\0\xE9", 6), "text/plain", "h\xC3\xA9"},
        {"lone surrogate in utf-16", std::string("\xFF\xFE\x00\xD8" "a\0", 6), "", "\xEF\xBF\xBD" "a"},
        {"empty body", "", "text/plain; charset=iso-8859-1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeBody(c.bytes, c.contentType), c.expected);
    }
}

TEST(DecodeBody, KeepsLargeBodiesWhole) {
    std::string bytes;
    for (int i = 0; i < 100'000; ++i) {
        bytes += "r\xE9seau ";
    }
    const std::string text = decodeBody(bytes, "text/plain; charset=iso-8859-1");
    // Each word is 7 bytes and grows to 8, since E9 becomes two bytes: 700,000 bytes in, 800,000
    // out.
    EXPECT_EQ(text.size(), bytes.size() + 100'000);
    EXPECT_EQ(text.substr(0, 8), "r\xC3\xA9seau ");
}

TEST(IsValidUtf8, RejectsIllFormedSequences) {
    // The refused cases are a lead byte alone, an overlong form, an encoded surrogate, a value
    // above U+10FFFF and a sequence cut short.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", true},
        {"plain", true},
        {"caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80", true},
        {"\xE9", false},
        {"\xC0\xAF", false},
        {"\xED\xA0\x80", false},
        {"\xF4\x90\x80\x80", false},
        {"ab\xE4\xB8", false},
    };
    for (const auto& [text, valid] : cases) {
        EXPECT_EQ(isValidUtf8(text), valid) << testing::PrintToString(text);
    }
}

} // namespace
} // namespace streamsift
