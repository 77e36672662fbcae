/*
 * Checks the JSON text made from strings and from playlist rows. The text is parsed again with
 * nlohmann::json, so escaping, key order and values are judged by a separate reader. sampleRow
 * supplies the common input, a row with an invalid byte in its name and no stream details. Two
 * forms are compared: the whole record, and a shorter one for the page whose values must agree
 * with it.
 */
#include "core/json_text.h"
#include "core/playlist/m3u_util.h"
#include "core/playlist/row_json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace streamsift {
namespace {

// Quotes, backslashes and control characters are escaped; other valid characters pass as they are,
// even U+2028. In invalid UTF-8 a sequence that is merely cut off gives one U+FFFD, so \xE2\x82
// becomes one. Bytes that can never form a character give one each: two for \xC0\x80 and three for
// \xED\xA0\x80.
TEST(JsonString, Escapes) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "\"plain\""},
        {"q\"b\\", "\"q\\\"b\\\\\""},
        {"\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\""},
        {std::string("\x01\x1F\x00", 3), "\"\\u0001\\u001f\\u0000\""},
        {"\x7F/é中😀\u2028", "\"\x7F/é中😀\u2028\""},
        {"a\xFFz", "\"a\uFFFDz\""},
        {"\xC3", "\"\uFFFD\""},
        {"\xE2\x82", "\"\uFFFD\""},
        {"\xE2\x82x", "\"\uFFFDx\""},
        {"\xC0\x80", "\"\uFFFD\uFFFD\""},
        {"\xED\xA0\x80", "\"\uFFFD\uFFFD\uFFFD\""},
        {"\xF4\x90\x80\x80", "\"\uFFFD\uFFFD\uFFFD\uFFFD\""},
        {"\xF0\x9F\x98", "\"\uFFFD\""},
    };
    for (const auto& [text, json] : cases) {
        // The first check pins the exact text, the second confirms that an independent parser
        // accepts it.
        EXPECT_EQ(jsonString(text), json) << text;
        EXPECT_TRUE(nlohmann::json::accept(jsonString(text))) << text;
    }
}

TEST(JsonString, ReadsBackAsTheText) {
    const std::string text = "Ünï \"cøde\"\\\n\t\x01 中文 😀";
    EXPECT_EQ(nlohmann::json::parse(jsonString(text)).get<std::string>(), text);
}

M3uBaseObject sampleRow() {
    M3uBaseObject row = parseRowToData(3, "#EXTINF:-1 tvg-language=\"a;b\" group-title=\"G\",Bad \xFF name",
                                       "http://a/1", "#EXTINF:-1 tvg-language=\"a;b\" group-title=\"G\",Bad \xFF name\n"
                                                     "http://a/1");
    // Set by hand, because parsing alone leaves a row unchecked with a delay of 0, and default
    // values would not show whether the fields are really written.
    row.status = kAvailable;
    row.checked = true;
    row.delay = -1;
    return row;
}

// Needs ordered_json, which keeps the keys as they stood in the text; plain nlohmann::json sorts
// them and would hide a wrong order.
std::vector<std::string> keysOf(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) {
        keys.push_back(item.key());
    }
    return keys;
}

TEST(RowJson, WholeRecordInFieldOrder) {
    std::string out;
    appendM3uBaseObjectJson(out, sampleRow());
    const auto json = nlohmann::ordered_json::parse(out);
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{"index", "url", "groupTitle", "tvgLogo", "tvgLanguage",
                                                      "tvgCountry", "tvgId", "name", "sName", "originalData", "raw",
                                                      "status", "checked", "video", "audio", "videoType", "delay"}));
    EXPECT_EQ(json["index"], 3);
    EXPECT_EQ(json["url"], "http://a/1");
    EXPECT_EQ(json["groupTitle"], "G");
    EXPECT_EQ(json["tvgLanguage"], (nlohmann::ordered_json{"a", "b"}));
    // The bad byte is replaced only in the JSON; the row itself still carries it.
    EXPECT_EQ(json["name"], "Bad \uFFFD name");
    EXPECT_EQ(json["sName"], "bad \uFFFD name");
    EXPECT_EQ(json["originalData"], "#EXTINF:-1 tvg-language=\"a;b\" group-title=\"G\",Bad \uFFFD name\nhttp://a/1");
    EXPECT_EQ(json["status"], 1);
    EXPECT_EQ(json["checked"], true);
    // Missing details are written as null and not left out, so the set of keys is the same for
    // rows with and without them.
    EXPECT_TRUE(json["video"].is_null());
    EXPECT_TRUE(json["audio"].is_null());
    EXPECT_EQ(json["videoType"], "");
    EXPECT_EQ(json["delay"], -1);
}

TEST(RowJson, StreamDetailsWhenPresent) {
    M3uBaseObject row = sampleRow();
    row.video = VideoInfo{1920, 1080, "h264"};
    row.audio = AudioInfo{"aac", 2};
    std::string out;
    appendM3uBaseObjectJson(out, row);
    const auto json = nlohmann::ordered_json::parse(out);
    // dump() writes the parsed value in compact form, so this checks key order and number types
    // but not the spacing of the original text.
    EXPECT_EQ(json["video"].dump(), R"({"width":1920,"height":1080,"codec":"h264"})");
    EXPECT_EQ(json["audio"].dump(), R"({"codec":"aac","channels":2})");
}

// Nine of the record's seventeen keys, in the same relative order. Adding a field to the page form
// has to be matched here.
TEST(RowJson, PageRowCarriesOnlyWhatThePageReads) {
    std::string out;
    appendChannelRowJson(out, sampleRow());
    const auto json = nlohmann::ordered_json::parse(out);
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{"index", "url", "groupTitle", "tvgLogo", "name", "status",
                                                      "checked", "video", "audio"}));
}

TEST(RowJson, PageRowHasTheRecordsValues) {
    M3uBaseObject row = sampleRow();
    row.video = VideoInfo{1280, 720, "h264"};
    std::string page;
    appendChannelRowJson(page, row);
    std::string whole;
    appendM3uBaseObjectJson(whole, row);
    const auto pageJson = nlohmann::json::parse(page);
    const auto wholeJson = nlohmann::json::parse(whole);
    // Walks the page's keys only, since the whole record has more. at() throws if the record lacks
    // one. Setting video but not audio covers both an object and a null.
    for (const auto& [key, value] : pageJson.items()) {
        EXPECT_EQ(value, wholeJson.at(key)) << key;
    }
}

// The empty list must still be an array. Two equal rows stay two elements, as links are not
// compared at this stage.
TEST(RowJson, ArrayOfRecords) {
    EXPECT_EQ(m3uBaseObjectsJson({}), "[]");
    const auto json = nlohmann::json::parse(m3uBaseObjectsJson({sampleRow(), sampleRow()}));
    ASSERT_TRUE(json.is_array());
    EXPECT_EQ(json.size(), 2U);
}

} // namespace
} // namespace streamsift
