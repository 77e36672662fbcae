/*
 * Feeds playlist text to the parser and checks the rows that come out. parseOriginalBodyToList
 * looks for #EXTINF entries first; when none matches, it reads the same text as name,link lines,
 * and only when that also yields no row does it return an error. Both ways drop rows that repeat
 * an earlier link and leave the other rows' numbers alone. Most tests loop over a table of inputs,
 * with helpers that reduce rows to plain lists for comparison. The smaller functions for
 * attributes, names, links, resolutions and line breaks are then tested on their own.
 */
#include "core/playlist/m3u_util.h"
#include "core/playlist/playlist_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace streamsift {
namespace {

using Strings = std::vector<std::string>;

// A failed parse is recorded with EXPECT and turned into an empty list, so the calling test runs
// on. A caller that indexes the result must therefore assert the size first.
std::vector<M3uBaseObject> parseOk(std::string_view text) {
    auto rows = parseOriginalBodyToList(text);
    EXPECT_TRUE(rows.has_value()) << "text: " << text;
    return rows ? *rows : std::vector<M3uBaseObject>{};
}

// Keeps the order of the rows, so a gap such as 1, 3 shows that a row was dropped without
// renumbering the rest.
std::vector<long> indexesOf(const std::vector<M3uBaseObject>& rows) {
    std::vector<long> indexes;
    for (const auto& row : rows) {
        indexes.push_back(row.index);
    }
    return indexes;
}

Strings urlsOf(const std::vector<M3uBaseObject>& rows) {
    Strings urls;
    for (const auto& row : rows) {
        urls.push_back(row.url);
    }
    return urls;
}

TEST(ParseOriginalBodyToList, TextWithoutAnyRowGivesTheParseError) {
    for (std::string_view text : {"", "#EXTM3U", "#EXTM3U\n", "#EXTINF:-1,A\nrtmp://host/live",
                                  "#EXTINF:-1,A\r\nhttp://a/1\r\n", "just words", "http://a/1"}) {
        auto rows = parseOriginalBodyToList(text);
        ASSERT_FALSE(rows.has_value()) << text;
        // The wording is pinned as a literal, so rewording the message fails here.
        EXPECT_EQ(rows.error().message, "未成功解析到数据，请检查输入");
    }
}

TEST(ParseOriginalBodyToList, ReadsTheFieldsOfAnEntry) {
    const std::string text = "#EXTM3U\n"
                             "#EXTINF:-1 tvg-id=\"abc\" tvg-logo=\"L\" tvg-language=\"English;French\" "
                             "tvg-country=\"UK\" group-title=\"News\",CNN (HD) International\n"
                             "https://example.com/cnn.m3u8\n";
    const auto rows = parseOk(text);
    ASSERT_EQ(rows.size(), 1U);
    const M3uBaseObject& row = rows[0];
    // The entry line without its LF. There are no option lines between it and the link, so
    // originalData and raw are both this line, one LF and the link.
    const std::string line = "#EXTINF:-1 tvg-id=\"abc\" tvg-logo=\"L\" tvg-language=\"English;French\" "
                             "tvg-country=\"UK\" group-title=\"News\",CNN (HD) International";
    EXPECT_EQ(row.index, 1);
    EXPECT_EQ(row.url, "https://example.com/cnn.m3u8");
    EXPECT_EQ(row.groupTitle, "News");
    EXPECT_EQ(row.tvgLogo, "L");
    EXPECT_EQ(row.tvgLanguage, (Strings{"English", "French"}));
    EXPECT_EQ(row.tvgCountry, "UK");
    EXPECT_EQ(row.tvgId, "abc");
    EXPECT_EQ(row.name, "CNN (HD) International");
    // The search name is cut at the parenthesis, trimmed and lower-cased: "CNN (HD) International"
    // becomes "CNN ", then "cnn".
    EXPECT_EQ(row.sName, "cnn");
    EXPECT_EQ(row.originalData, line + "\nhttps://example.com/cnn.m3u8");
    EXPECT_EQ(row.raw, line + "\nhttps://example.com/cnn.m3u8");
    // Without a cache the row keeps the state of a stream that has not been checked yet: no
    // details, an empty class and a delay of 0.
    EXPECT_EQ(row.status, kUnchecked);
    EXPECT_FALSE(row.checked);
    EXPECT_FALSE(row.video.has_value());
    EXPECT_FALSE(row.audio.has_value());
    EXPECT_EQ(row.videoType, "");
    EXPECT_EQ(row.delay, 0);
}

// One table row. The indexes and urls lists run in parallel, one element for each row expected to
// survive.
struct EntryCase {
    const char* label;
    std::string text;
    std::vector<long> indexes;
    Strings urls;
};

// An entry is a tag line, then any number of #EXTVLCOPT lines, then a line beginning with
// lower-case http. Anything else in between, even an empty line, makes that entry fail, and the
// search goes on behind the failed tag. A failed entry uses up no number, whereas a repeated link
// does, which is why {1, 3} and not {1, 2} is expected for the first case.
TEST(ParseOriginalBodyToList, FindsEntriesLikeTheEntryPattern) {
    const std::vector<EntryCase> cases = {
        {"repeated link keeps the first", "#EXTINF:-1,A\nhttp://a/1\n#EXTINF:-1,B\nhttp://a/1\n#EXTINF:-1,C\nhttp://a/3",
         {1, 3}, {"http://a/1", "http://a/3"}},
        {"option lines between", "#EXTINF:-1,A\n#EXTVLCOPT:x=1\n#EXTVLCOPT:y=2\nhttp://a/1", {1}, {"http://a/1"}},
        {"entry followed by empty line is passed over", "#EXTINF:-1,A\n\nhttp://a/1\n#EXTINF:-1,B\nhttp://a/2",
         {1}, {"http://a/2"}},
        {"other directive between", "#EXTINF:-1,A\n#EXTGRP:x\nhttp://a/1\n#EXTINF:-1,B\nhttp://a/2", {1},
         {"http://a/2"}},
        {"second entry line takes over", "#EXTINF:-1,A\n#EXTINF:-1,B\nhttp://a/2", {1}, {"http://a/2"}},
        {"upper-case scheme and leading blank are passed over",
         "#EXTINF:-1,A\nHTTP://a/1\n#EXTINF:-1,B\n http://a/2\n#EXTINF:-1,C\nhttp://a/3", {1}, {"http://a/3"}},
        {"rtmp entry is passed over when another matches", "#EXTINF:-1,A\nrtmp://a/1\n#EXTINF:-1,B\nhttp://a/2", {1},
         {"http://a/2"}},
        {"link line only needs to begin with http", "#EXTINF:-1,A\nhttpsss-not-a-link", {1}, {"httpsss-not-a-link"}},
        {"entry tag in the middle of a line", "garbage #EXTINF:-1,A\nhttp://a/1", {1}, {"http://a/1"}},
        {"tag after a CR in the same line starts a match", "#EXTINF:-1,A\r#EXTINF:-1,B\nhttp://a/1", {1},
         {"http://a/1"}},
        {"link line ends at CR", "#EXTINF:-1,A\nhttp://a/1\r\n", {1}, {"http://a/1"}},
        {"link line ends at U+2028", "#EXTINF:-1,A\nhttp://a/1\u2028tail", {1}, {"http://a/1"}},
        {"entry line ending in U+2028 does not match", "#EXTINF:-1,A\u2028\nhttp://a/1\n#EXTINF:-1,B\nhttp://a/2",
         {1}, {"http://a/2"}},
        {"option line ending in CR breaks the entry",
         "#EXTINF:-1,A\n#EXTVLCOPT:x\r\nhttp://a/1\n#EXTINF:-1,B\nhttp://a/2", {1}, {"http://a/2"}},
        {"option lines are taken whole even when they hold a tag",
         "#EXTINF:-1,A\n#EXTVLCOPT:a#EXTINF:-1,B\n#EXTVLCOPT:c\nhttp://a/1", {1}, {"http://a/1"}},
        {"tag inside a broken option line starts a match",
         "#EXTINF:-1,A\n#EXTVLCOPT:a\r#EXTINF:-1,B\nhttp://a/1", {1}, {"http://a/1"}},
        {"tag inside a link line is consumed", "#EXTINF:-1,A\nhttp://a/1#EXTINF:-1,B\nhttp://a/2", {1},
         {"http://a/1#EXTINF:-1,B"}},
        {"name,link rows are de-duplicated too", "A,http://a/1\nB,http://a/1\nC,http://a/2", {1, 3},
         {"http://a/1", "http://a/2"}},
        {"no header needed, link at end without LF", "#EXTINF:0,X\nhttp", {1}, {"http"}},
    };
    // The label is printed with a failure to tell which table row it came from, and EXPECT lets
    // the remaining cases run.
    for (const auto& c : cases) {
        const auto rows = parseOk(c.text);
        EXPECT_EQ(indexesOf(rows), c.indexes) << c.label;
        EXPECT_EQ(urlsOf(rows), c.urls) << c.label;
    }
}

// raw is the matched text as it stood, option lines included, while originalData joins just the
// entry line and the link. The LF behind the link belongs to neither.
TEST(ParseOriginalBodyToList, RawKeepsOptionLinesAndOriginalDataDoesNot) {
    const auto rows = parseOk("#EXTINF:-1,A\n#EXTVLCOPT:ua=x\n#EXTVLCOPT:ref=y\nhttp://a/1\n");
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].raw, "#EXTINF:-1,A\n#EXTVLCOPT:ua=x\n#EXTVLCOPT:ref=y\nhttp://a/1");
    EXPECT_EQ(rows[0].originalData, "#EXTINF:-1,A\nhttp://a/1");
}

TEST(ParseOriginalBodyToList, WhichTagOfALineStartsTheEntry) {
    const auto rows = parseOk("#EXTINF:-1,A #EXTINF:-1 group-title=\"G\",B\nhttp://a/1");
    ASSERT_EQ(rows.size(), 1U);
    // The first tag's match takes the whole line, so the first tag is the entry.
    EXPECT_EQ(rows[0].raw, "#EXTINF:-1,A #EXTINF:-1 group-title=\"G\",B\nhttp://a/1");
    // The name is what follows the last comma of the entry line, so it is B although the entry
    // begins at the first tag. The group is likewise found behind the second tag.
    EXPECT_EQ(rows[0].name, "B");
    EXPECT_EQ(rows[0].groupTitle, "G");

    // After a CR the first tag fails, and the search goes on to the next tag.
    const auto afterCr = parseOk("#EXTINF:-1,A\r#EXTINF:-1,B\nhttp://a/1");
    ASSERT_EQ(afterCr.size(), 1U);
    // raw starts at the tag that matched, so the text before the CR is gone from the row.
    EXPECT_EQ(afterCr[0].raw, "#EXTINF:-1,B\nhttp://a/1");
    EXPECT_EQ(afterCr[0].name, "B");
}

// The CR before each LF stops the entry from matching, so the whole text is read again as
// name,link lines. That reading splits at LF only, which leaves the CR on the link.
TEST(ParseOriginalBodyToList, CrLfTextFallsBackToNameLinkLines) {
    const auto rows = parseOk("#EXTINF:-1,A\r\nhttp://a/1\r\nESPN,http://a/2\r\n");
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].url, "http://a/2\r");
    // In the fallback the index is the line number, not a count of rows: ESPN stands on the third
    // line.
    EXPECT_EQ(rows[0].index, 3);
}

// Each of the 25000 tags is a possible start in a line of 200000 characters. Scanning to the end
// of the line again from each tag would take about 2.5 billion steps, so a search that repeats
// work shows up here as a very long run.
TEST(ParseOriginalBodyToList, LongLineOfEntryTagsWithoutLineFeed) {
    std::string text;
    for (int i = 0; i < 25000; ++i) {
        text += "#EXTINF:";
    }
    // The fallback finds nothing either, because the line holds no comma and so cannot be a
    // name,link line.
    EXPECT_FALSE(parseOriginalBodyToList(text).has_value());
    // The same line followed by a link: the first tag matches and takes it all.
    const std::string withLink = text + "\nhttp://a/1";
    const auto rows = parseOk(withLink);
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].raw, withLink);
    EXPECT_EQ(rows[0].name, text); // no comma: the whole entry line
}

TEST(ParseOriginalBodyToList, ManyOptionLinesWithTagsAreReadOnce) {
    // Every option line holds a tag and the chain ends without a link: each
    // tag fails, and the result is the fallback's.
    std::string text = "#EXTINF:-1,A\n";
    // Walking the remaining chain afresh from each inner tag would visit about 20000 * 20000 / 2 =
    // 200 million lines, so the outcome of the chain has to be reused.
    for (int i = 0; i < 20000; ++i) {
        text += "#EXTVLCOPT:#EXTINF:x\n";
    }
    text += "ESPN,http://a/1";
    const auto rows = parseOk(text);
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].name, "ESPN");
    EXPECT_EQ(rows[0].index, 20002);
}

// Bytes that are not valid UTF-8 must come out unchanged. The name ends in \xE2\x80, the first two
// bytes of U+2028 and of several blanks, and must be taken neither for a line break nor for
// something to trim. Lower-casing for sName changes the B and steps over the bad bytes.
TEST(ParseOriginalBodyToList, InvalidUtf8IsCarriedThrough) {
    const std::string name = "Bad \xFF\xC3 name \xE2\x80";
    const std::string text = "#EXTINF:-1 group-title=\"\xFE\",   " + name + "\nhttp://a/\xC0\x80";
    const auto rows = parseOk(text);
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].name, "   " + name);
    EXPECT_EQ(rows[0].groupTitle, "\xFE");
    EXPECT_EQ(rows[0].url, "http://a/\xC0\x80");
    EXPECT_EQ(rows[0].sName, "bad \xFF\xC3 name \xE2\x80");
}

// Cached results are looked up by link. Values present in the cached result are copied into the
// row.
TEST(ParseOriginalBodyToList, AppliesTheCacheOfTheKeptRow) {
    ResultCache cache;
    cache["http://a/1"] = CachedResult{kAvailable, -1, std::optional<VideoInfo>{VideoInfo{1920, 1080, "h264"}},
                                       std::nullopt, std::string("FHD")};
    // A missing delay leaves the row's own value, hence the 0 expected below, in contrast to the
    // cached -1 of the first row.
    cache["http://a/2"] = CachedResult{kUnavailable, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    auto rows = parseOriginalBodyToList("#EXTINF:-1,A\nhttp://a/1\n#EXTINF:-1,B\nhttp://a/2\n#EXTINF:-1,C\nhttp://a/3",
                                        &cache);
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 3U);
    EXPECT_EQ((*rows)[0].status, kAvailable);
    EXPECT_EQ((*rows)[0].delay, -1);
    EXPECT_EQ((*rows)[0].video, (VideoInfo{1920, 1080, "h264"}));
    EXPECT_EQ((*rows)[0].videoType, "FHD");
    EXPECT_EQ((*rows)[1].status, kUnavailable);
    EXPECT_EQ((*rows)[1].delay, 0);
    // The third link has no cache entry, so its row stays unchecked.
    EXPECT_EQ((*rows)[2].status, kUnchecked);
}

struct NameCase {
    std::string line;
    std::string name;
    std::string sName;
};

TEST(ParseRowToData, NameAndSearchName) {
    const std::vector<NameCase> cases = {
        {"#EXTINF:-1,Hello, World", " World", "world"},
        {"#EXTINF:-1 tvg-id=\"x\"", "#EXTINF:-1 tvg-id=\"x\"", "#extinf:-1 tvg-id=\"x\""},
        {"#EXTINF:-1,CCTV-1 (HD) Sports", "CCTV-1 (HD) Sports", "cctv-1"},
        {"#EXTINF:-1,ÄRZTE TV", "ÄRZTE TV", "ärzte tv"},
        {"#EXTINF:-1,\u039F\u0394\u039F\u03A3", "\u039F\u0394\u039F\u03A3", "\u03BF\u03B4\u03BF\u03C2"},
        {"#EXTINF:-1,İSTANBUL", "İSTANBUL", "i\u0307stanbul"},
        {"#EXTINF:-1,\u00A0\u3000\uFEFF\t Name \u2003\v\f", "\u00A0\u3000\uFEFF\t Name \u2003\v\f",
         "name"},
        {"#EXTINF:-1,\u0085Name\u0085", "\u0085Name\u0085", "\u0085name\u0085"},
        {"#EXTINF:-1,\u200BName", "\u200BName", "\u200Bname"},
        {"#EXTINF:-1,", "", ""},
    };
    for (const auto& c : cases) {
        // The index and the raw text are passed through as given; raw is not put together from the
        // line and the link.
        const M3uBaseObject row = parseRowToData(7, c.line, "http://a/1", "raw");
        EXPECT_EQ(row.name, c.name) << c.line;
        EXPECT_EQ(row.sName, c.sName) << c.line;
        EXPECT_EQ(row.index, 7);
        EXPECT_EQ(row.raw, "raw");
    }
}

// An empty attribute and a missing one both read as "", so both end up in the same default group.
TEST(ParseRowToData, EmptyOrMissingGroupIsUndefined) {
    EXPECT_EQ(parseRowToData(1, "#EXTINF:-1 group-title=\"\",A", "http://a", "r").groupTitle, "Undefined");
    EXPECT_EQ(parseRowToData(1, "#EXTINF:-1,A", "http://a", "r").groupTitle, "Undefined");
}

struct AttributeCase {
    std::string line;
    std::string attribute;
    std::string value;
};

// A value ends at the first quote followed by a blank, or failing that at the last quote. So
// tvg-id="a" b" c" gives a, while group-title="News",Say "Hi" runs on to the final quote. The
// attribute name is matched as plain text, which lets xtvg-id answer for tvg-id. If a line break
// interrupts a value, that occurrence is skipped and a later one is used.
TEST(PregValue, ReadsAttributes) {
    const std::string line = "#EXTINF:-1 tvg-id=\"abc\" tvg-logo=\"L\" group-title=\"News\",CNN";
    const std::vector<AttributeCase> cases = {
        {line, "tvg-id", "abc"},
        {line, "tvg-logo", "L"},
        {line, "group-title", "News"},
        {line, "tvg-country", ""},
        {"#EXTINF:-1 group-title=\"News\",Say \"Hi\"", "group-title", "News\",Say \"Hi"},
        {"#EXTINF:-1 group-title=\"\",A", "group-title", ""},
        {"#EXTINF:-1 group-title=\"open,A", "group-title", ""},
        {"#EXTINF:-1 xtvg-id=\"suffix\",A", "tvg-id", "suffix"},
        {"#EXTINF:-1 tvg-id=\"\" tvg-logo=\"L\",A", "tvg-id", ""},
        {"a tvg-id=\"x\u2028\" tvg-id=\"y\"", "tvg-id", "y"},
        {"tvg-id=\"first\ntvg-id=\"second\"", "tvg-id", "second"},
        {"tvg-id=\"a\" b\" c\"", "tvg-id", "a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pregValue(c.line, c.attribute), c.value) << c.line << " / " << c.attribute;
    }
}

// Empty text gives an empty list, not a list with one empty string. Otherwise empty pieces are
// kept: the three semicolons of ";a;;" make four pieces.
TEST(ParseLanguages, SplitsAtSemicolons) {
    EXPECT_EQ(parseLanguages(""), Strings{});
    EXPECT_EQ(parseLanguages("English"), Strings{"English"});
    EXPECT_EQ(parseLanguages("English;French"), (Strings{"English", "French"}));
    EXPECT_EQ(parseLanguages(";a;;"), (Strings{"", "a", "", ""}));
}

// The cut runs from the first parenthesis to the next line break and happens once, so a second
// line keeps its own parenthesis. The break itself and the blank before the parenthesis remain.
// U+0085 is not a break here and is cut away with the rest.
TEST(RemoveNameExtraInfo, CutsToTheEndOfTheLine) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"cctv-1 (hd) sports", "cctv-1 "},
        {"no parenthesis", "no parenthesis"},
        {"a (b\nc (d", "a \nc (d"},
        {"a (b\rc", "a \rc"},
        {"a (b\u2029c", "a \u2029c"},
        {"a (b\u0085c", "a "},
        {"(", ""},
    };
    for (const auto& [text, cut] : cases) {
        EXPECT_EQ(removeNameExtraInfo(text), cut) << text;
    }
}

TEST(RemoveRepeatList, KeepsFirstRowOfEachLinkWithoutRenumbering) {
    std::vector<M3uBaseObject> rows;
    for (long i = 1; i <= 5; ++i) {
        // Rows 2 and 4 share a link, so row 4 is dropped, and row 5 must keep its number rather
        // than move up to 4.
        rows.push_back(buildM3uBaseObject(i, i % 2 == 0 ? "http://a/even" : "http://a/" + std::to_string(i), "G", "",
                                          {}, "", "", "n", "", ""));
    }
    const auto kept = removeRepeatList(rows);
    EXPECT_EQ(indexesOf(kept), (std::vector<long>{1, 2, 3, 5}));
}

// A group line applies to the channel lines below it until another one comes, and the empty line
// does not end it. Empty lines still count for the index, so Fox gets 4.
TEST(ParseQuoteFormat, ReadsGroupsAndChannels) {
    auto rows = parseQuoteFormat("Sports,#genre#\nESPN,http://a/1\n\nFox,http://a/2");
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 2U);
    EXPECT_EQ(indexesOf(*rows), (std::vector<long>{2, 4}));
    const M3uBaseObject& espn = (*rows)[0];
    EXPECT_EQ(espn.groupTitle, "Sports");
    EXPECT_EQ(espn.name, "ESPN");
    EXPECT_EQ(espn.url, "http://a/1");
    // raw is built here in the form of an entry instead of copied from the source line, with empty
    // id and logo because this format has neither.
    EXPECT_EQ(espn.raw, "#EXTINF:-1 tvg-id=\"\" tvg-logo=\"\" group-title=\"Sports\",ESPN\nhttp://a/1");
    EXPECT_EQ(espn.originalData, espn.raw);
    EXPECT_TRUE(espn.tvgLanguage.empty());
    EXPECT_EQ((*rows)[1].groupTitle, "Sports");
}

struct QuoteCase {
    const char* label;
    std::string text;
    Strings urls;
    Strings groups;
};

TEST(ParseQuoteFormat, LineRules) {
    const std::vector<QuoteCase> cases = {
        {"pieces are not trimmed", "ESPN, http://a/1", {" http://a/1"}, {"Undefined"}},
        {"a link as first piece makes a group line", "http://a/1,http://a/2\nX,http://a/3", {"http://a/3"},
         {"http://a/1"}},
        {"after a second comma is dropped", "A,http://a/1,extra", {"http://a/1"}, {"Undefined"}},
        {"header line is a group line", "#EXTM3U\nA,http://a/1", {"http://a/1"}, {"#EXTM3U"}},
        {"CR stays on the link", "A,http://a/1\r\n", {"http://a/1\r"}, {"Undefined"}},
        {"empty name is kept", ",http://a/1", {"http://a/1"}, {"Undefined"}},
        {"link anywhere in the second piece", "A,see p9p://x here", {"see p9p://x here"}, {"Undefined"}},
    };
    for (const auto& c : cases) {
        auto rows = parseQuoteFormat(c.text);
        ASSERT_TRUE(rows.has_value()) << c.label;
        EXPECT_EQ(urlsOf(*rows), c.urls) << c.label;
        Strings groups;
        for (const auto& row : *rows) {
            groups.push_back(row.groupTitle);
        }
        EXPECT_EQ(groups, c.groups) << c.label;
    }
}

// Group lines alone make no row, and rtmp does not count as a link, so each of these texts is an
// error rather than an empty list.
TEST(ParseQuoteFormat, NoChannelLineGivesTheParseError) {
    for (std::string_view text : {"", "\n\n", "Sports,#genre#", "ESPN,rtmp://a/live", "http://a/1"}) {
        auto rows = parseQuoteFormat(text);
        ASSERT_FALSE(rows.has_value()) << text;
        EXPECT_EQ(rows.error().message, kParseErrorMessage);
    }
}

TEST(CheckStrIsLink, Schemes) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"rtmp://a/b", false},      {"HTTP://a", false},      {"see http://a here", true}, {"p9p://x", true},
        {"https://a", true},        {"lwb://a", true},        {"P2p://a", true},           {"p2p://a", true},
        {"rmtp://a", true},         {"Rtmp://a", false},      {"http://", false},          {"http:// a", false},
        {"http://.", true},         {"http://_", true},       {"http://é", false},         {"xhttps://a", true},
        {"ftp://a http://b", true}, {"", false},              {"http:/a", false},          {"rtsp://a", false},
    };
    for (const auto& [text, link] : cases) {
        EXPECT_EQ(checkStrIsLink(text), link) << text;
    }
}

// Width and height must both reach a class. 4000x2000 is wide enough for UHD but falls short of
// 2160 lines, so it is FHD, and 7680x4320 stays UHD because FUHD starts at a width of 8192.
TEST(GetVideoResolution, Classes) {
    struct Case {
        long width;
        long height;
        const char* value;
    };
    const std::vector<Case> cases = {
        {1280, 720, "HD"},  {1920, 1079, "HD"},  {1920, 1080, "FHD"}, {3840, 2160, "UHD"}, {7680, 4320, "UHD"},
        {8192, 4320, "FUHD"}, {1279, 2000, "SD"}, {0, 0, "SD"},       {4000, 2000, "FHD"}, {8192, 4319, "UHD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(getVideoResolution(c.width, c.height), c.value) << c.width << "x" << c.height;
    }
}

// The order runs from the lowest class to the highest and is part of the expectation. The second
// strings are the values getVideoResolution returns.
TEST(GetVideoResolutionList, FiveClassesInOrder) {
    const std::vector<VideoResolutionClass> expected = {
        {"普清", "SD"}, {"高清720P", "HD"}, {"全高清1080P", "FHD"}, {"超高清4K", "UHD"}, {"全超高清8K", "FUHD"}};
    EXPECT_EQ(getVideoResolutionList(), expected);
}

// Only the ends are trimmed; the blank inside "a b" stays. U+FEFF and the two Unicode line
// separators count as blanks, U+0085, U+200B and U+180E do not, and a cut-off sequence such as
// \xE2\x80 is left alone.
TEST(TrimWhitespace, RemovesWhatTheScriptEngineRemoves) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {" \t\n\r\v\fa b\u00A0\uFEFF", "a b"},
        {"\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200A\u202F\u205F\u3000x", "x"},
        {"\u2028\u2029x\u2028", "x"},
        {"\u0085x\u0085", "\u0085x\u0085"},
        {"\u200Bx\u180E", "\u200Bx\u180E"},
        {"   ", ""},
        {"", ""},
        {"\xE2\x80", "\xE2\x80"},
    };
    for (const auto& [text, trimmed] : cases) {
        EXPECT_EQ(trimWhitespace(text), trimmed) << text;
    }
}

// The result is a byte offset, or the length of the text when no break is found, as with the 3 for
// "abc".
TEST(FindLineBreak, KnowsTheFourBreaks) {
    EXPECT_EQ(findLineBreak("abc", 0), 3U);
    EXPECT_EQ(findLineBreak("a\nb", 0), 1U);
    EXPECT_EQ(findLineBreak("a\rb", 0), 1U);
    EXPECT_EQ(findLineBreak("a\u2028b", 0), 1U);
    EXPECT_EQ(findLineBreak("a\u2029b", 0), 1U);
    // None of these is a break, so the length comes back: 1 + 3 + 2 + 2 + 1 = 9 bytes. The literal
    // is split before b because b is a hex digit and would otherwise be read as part of the \x80
    // escape.
    EXPECT_EQ(findLineBreak("a\u2027\u0085\xE2\x80" "b", 0), 9U);
}

} // namespace
} // namespace streamsift
