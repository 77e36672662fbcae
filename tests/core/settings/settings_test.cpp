/*
 * Pins the text form of the settings record and the rules for reading it back. Records are built
 * by hand or parsed from JSON, passed through the writer, the reader or the loader, and compared
 * as whole records or as exact text, so key order and missing keys both count. Two tables of cases
 * then cover what a stored text yields (record, language, log lines) and which usable numbers come
 * out of missing, null, fractional or oversized values. The tests share no state.
 */
#include "core/state/settings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace streamsift {
namespace {

// Every field is absent here, unlike Settings{}, which carries the built-in defaults. Starting
// from this record, a key in the output can only come from what the test set.
Settings emptyRecord() {
    return Settings{std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
}

TEST(Settings, DefaultsAreTheBuiltInRecord) {
    EXPECT_EQ(settingsToJsonText(Settings{}),
              R"({"httpRequestTimeout":8000,"customLink":[],"concurrent":1,"language":"en","privateHost":"",)"
              R"("playerSource":"application/x-mpegURL"})");
}

TEST(Settings, WriterKeepsRecordOrderAndWritesNullForNoNumber) {
    Settings record;
    // Present but without a number, so the key is written as null. Leaving the outer optional
    // empty would drop the key instead.
    record.httpRequestTimeout = NullableNumber{};
    // The second link keeps its empty name but has no url, so it is written as an object with the
    // name alone.
    record.customLink = std::vector<CustomLink>{{"star movies", "https://example.com/a.m3u"}, {"", std::nullopt}};
    record.concurrent = NullableNumber{12};
    record.language = "zh";
    record.privateHost = "http://127.0.0.1:8089";
    record.playerSource = "";
    EXPECT_EQ(settingsToJsonText(record),
              R"({"httpRequestTimeout":null,"customLink":[{"name":"star movies","url":"https://example.com/a.m3u"},)"
              R"({"name":""}],"concurrent":12,"language":"zh","privateHost":"http://127.0.0.1:8089","playerSource":""})");
}

TEST(Settings, WriterLeavesOutMissingKeysAndKeepsFractions) {
    Settings record = emptyRecord();
    record.concurrent = NullableNumber{2.5};
    // A lone FF byte is not valid UTF-8. The writer must put U+FFFD (EF BF BD) in its place,
    // whereas nlohmann's dump throws on such bytes by default.
    record.language = "bad \xFF";
    EXPECT_EQ(settingsToJsonText(record), "{\"concurrent\":2.5,\"language\":\"bad \xEF\xBF\xBD\"}");
    EXPECT_EQ(settingsToJsonText(emptyRecord()), "{}");
}

TEST(Settings, JsonRoundTrip) {
    Settings record;
    record.customLink = std::vector<CustomLink>{{"a", "http://example.com/a.m3u"}, {"b", std::nullopt}};
    record.httpRequestTimeout = NullableNumber{};
    // An absent field has to come back absent: if the reader filled in the default player source,
    // the comparison would fail.
    record.playerSource = std::nullopt;
    const nlohmann::json json = nlohmann::json::parse(settingsToJsonText(record));
    EXPECT_EQ(settingsFromJson(json), record);
    Settings viaAdl = json.get<Settings>();
    EXPECT_EQ(viaAdl, record);
    // ordered_json keeps keys in insertion order, so its dump can be compared as text; plain json
    // would sort them.
    nlohmann::ordered_json ordered = record;
    EXPECT_EQ(ordered.dump(), settingsToJsonText(record));
}

TEST(Settings, ValuesOfTheWrongKindAreLeftOut) {
    // Each bad value is dropped on its own and costs the others nothing. Of the three links, the
    // object with wrong members stays as an entry with an empty name and no url, the bare string
    // is dropped, and the last is kept whole, which leaves two.
    const auto record = settingsFromJson(nlohmann::json::parse(
        R"({"httpRequestTimeout":"8000","customLink":[{"name":5,"url":7},"x",{"name":"n","url":"u"}],)"
        R"("concurrent":true,"language":null,"privateHost":1,"playerSource":"video/mp2t","extra":1})"));
    Settings expected = emptyRecord();
    expected.customLink = std::vector<CustomLink>{{"", std::nullopt}, {"n", "u"}};
    expected.playerSource = "video/mp2t";
    EXPECT_EQ(record, expected);
    EXPECT_EQ(settingsFromJson(nlohmann::json::array()), emptyRecord());
}

// The language is compared only where a record is expected, so the failing cases leave it empty.
struct LoadCase {
    const char* label;
    std::string stored;
    std::optional<std::string> settingsText; // the loaded record as text; none: defaults stay
    std::string language;
    // One prefix for each expected log line. The number of lines must match, while the tail of a
    // line, such as a parser's message, is left open.
    std::vector<std::string> logStarts;
};

TEST(LoadStoredSettings, Rules) {
    const std::string full =
        R"({"httpRequestTimeout":3000,"customLink":[{"name":"a","url":"http://example.com/a.m3u"}],)"
        R"("concurrent":4,"language":"zh","privateHost":"http://127.0.0.1:8089","playerSource":"video/mp2t"})";
    // Text that is not empty is echoed first, untrimmed, behind four dashes, and a complaint
    // follows it. JSON that is not an object gives no record, but {} gives one with every field
    // absent and the language en.
    const std::vector<LoadCase> cases = {
        {"nothing stored", "", std::nullopt, "", {}},
        {"damaged text", "{", std::nullopt, "", {"----{", "stored settings are not JSON"}},
        {"null", "null", std::nullopt, "", {"----null", "stored settings are null"}},
        {"a number", "42", std::nullopt, "", {"----42", "stored settings are not a record"}},
        {"an array", "[1]", std::nullopt, "", {"----[1]", "stored settings are not a record"}},
        {"a whole record", full, full, "zh", {"----" + full}},
        {"a record without language or player source", R"({"concurrent":2})", R"({"concurrent":2})", "en",
         {R"(----{"concurrent":2})"}},
        {"an empty record", "{}", "{}", "en", {"----{}"}},
        {"blanks around the record", " {\"language\":\"zh\"}\n", R"({"language":"zh"})", "zh",
         {"---- {\"language\":\"zh\"}\n"}},
    };
    for (const auto& c : cases) {
        const SettingsLoad load = loadStoredSettings(c.stored);
        EXPECT_EQ(load.settings.has_value(), c.settingsText.has_value()) << c.label;
        if (load.settings && c.settingsText) {
            EXPECT_EQ(settingsToJsonText(*load.settings), *c.settingsText) << c.label;
            EXPECT_EQ(load.language, c.language) << c.label;
        }
        // This must stop the test on a mismatch, because the loop below indexes the log by the
        // expected positions.
        ASSERT_EQ(load.log.size(), c.logStarts.size()) << c.label;
        for (std::size_t i = 0; i < c.logStarts.size(); ++i) {
            EXPECT_TRUE(load.log[i].starts_with(c.logStarts[i])) << c.label << ": " << load.log[i];
        }
    }
}

struct CorrectionCase {
    const char* label;
    std::optional<NullableNumber> value;
    long timeout;
    int concurrent;
};

TEST(EffectiveValues, Corrections) {
    // Missing, null, zero, negative and NaN values fall back to 8000 and 1. Positive values are
    // cut to whole numbers but never below 1, so 0.5 gives 1 and 2.7 gives 2. The timeout is
    // capped at 2147483647 and the concurrency at 100000.
    const std::vector<CorrectionCase> cases = {
        {"missing", std::nullopt, 8000, 1},
        {"null", NullableNumber{}, 8000, 1},
        {"zero", NullableNumber{0}, 8000, 1},
        {"negative", NullableNumber{-5}, 8000, 1},
        {"one", NullableNumber{1}, 1, 1},
        {"plain", NullableNumber{3000}, 3000, 3000},
        {"fraction below one", NullableNumber{0.5}, 1, 1},
        {"fraction", NullableNumber{2.7}, 2, 2},
        {"large", NullableNumber{100000}, 100000, 100000},
        {"larger than a batch", NullableNumber{100001}, 100001, 100000},
        {"largest timer", NullableNumber{2147483647}, 2147483647, 100000},
        {"huge", NullableNumber{1e300}, 2147483647, 100000},
        {"not a number", NullableNumber{std::nan("")}, 8000, 1},
    };
    for (const auto& c : cases) {
        Settings record;
        record.httpRequestTimeout = c.value;
        record.concurrent = c.value;
        EXPECT_EQ(effectiveHttpRequestTimeout(record), c.timeout) << c.label;
        EXPECT_EQ(effectiveConcurrent(record), c.concurrent) << c.label;
    }
}

TEST(EffectiveValues, DefaultsOfTheBuiltInRecord) {
    EXPECT_EQ(effectiveHttpRequestTimeout(Settings{}), 8000);
    EXPECT_EQ(effectiveConcurrent(Settings{}), 1);
}

} // namespace
} // namespace streamsift
