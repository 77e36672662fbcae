/*
 * Checks the way out of the program's row list: rows become playlist text or a CSV table, and the
 * results are read back to see what survives. Playlist text is read again with
 * parseOriginalBodyToList, and CSV text with readCsv, a small reader written here so that csvText
 * is not judged by its own code. Hand-made rows show where a round trip changes values. The last
 * test takes each playlist in the fixtures folder through reading, writing, rereading and CSV.
 */
#include "core/playlist/playlist_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace streamsift {
namespace {

// Takes the name first, unlike buildM3uBaseObject, and leaves languages, country, originalData and
// raw empty. The writer must therefore build an entry from the single fields and not from a stored
// raw text.
M3uBaseObject row(long index, std::string name, std::string url, std::string group = "G", std::string logo = "",
                  std::string id = "") {
    return buildM3uBaseObject(index, std::move(url), std::move(group), std::move(logo), {}, "", std::move(id),
                              std::move(name), "", "");
}

// The header comes out even without rows. Reading this text back is a parse error, not an empty
// list.
TEST(WriteM3u, EmptyListGivesTheHeaderLine) {
    EXPECT_EQ(writeM3u({}), "#EXTM3U\n");
}

// Nothing is escaped, trimmed or replaced: the comma and the outer blanks of the names stay, and
// an empty group is written as empty, not as Undefined.
TEST(WriteM3u, WritesValuesAsTheyAre) {
    EXPECT_EQ(writeM3u({row(1, "Hello, World", "http://a/1", "News", "http://l/1.png", "id1"),
                        row(2, " B ", "http://a/2", "", "", "")}),
              "#EXTM3U\n"
              "#EXTINF:-1 tvg-id=\"id1\" tvg-logo=\"http://l/1.png\" group-title=\"News\",Hello, World\n"
              "http://a/1\n"
              "#EXTINF:-1 tvg-id=\"\" tvg-logo=\"\" group-title=\"\", B \n"
              "http://a/2\n");
}

TEST(WriteM3u, ReadingBackGivesTheRows) {
    const std::vector<M3uBaseObject> rows = {row(1, "Hello, World", "http://a/1", "News", "L", "x"),
                                             row(5, "Ünïcode (HD)", "https://a/2?x=1", "Spørt", "", ""),
                                             row(9, "Plain", "http://a/3", "", "", "")};
    auto reread = parseOriginalBodyToList(writeM3u(rows));
    ASSERT_TRUE(reread.has_value());
    ASSERT_EQ(reread->size(), 3U);
    // The reader takes the name from behind the last comma, so a name with a comma comes back
    // shortened.
    EXPECT_EQ((*reread)[0].name, " World");
    EXPECT_EQ((*reread)[0].groupTitle, "News");
    EXPECT_EQ((*reread)[0].tvgLogo, "L");
    EXPECT_EQ((*reread)[0].tvgId, "x");
    EXPECT_EQ((*reread)[1].name, "Ünïcode (HD)");
    EXPECT_EQ((*reread)[1].sName, "ünïcode");
    EXPECT_EQ((*reread)[1].groupTitle, "Spørt");
    EXPECT_EQ((*reread)[1].url, "https://a/2?x=1");
    // The group was written as an empty attribute, which the reader turns into its default.
    EXPECT_EQ((*reread)[2].groupTitle, "Undefined");
    // Rows are numbered by their place in the written text.
    EXPECT_EQ((*reread)[2].index, 3);
}

// An entry brings its own final LF, so a playlist is the header followed by the entries with
// nothing added between them.
TEST(WriteM3uEntry, IsOneEntryOfTheText) {
    const M3uBaseObject one = row(1, "A", "http://a/1", "G", "L", "I");
    EXPECT_EQ(writeM3u({one}), "#EXTM3U\n" + writeM3uEntry(one));
}

// The text is parsed as a playlist first, so the parser's rules show in the table: B repeats the
// link of A and is dropped, and C gets the default group.
TEST(StrToCsv, HeaderThenOneRowPerLink) {
    auto cells = strToCsv("#EXTINF:-1 tvg-logo=\"L\" group-title=\"G\",A\nhttp://a/1\n"
                          "#EXTINF:-1,B\nhttp://a/1\n#EXTINF:-1,C\nhttp://a/3");
    ASSERT_TRUE(cells.has_value());
    EXPECT_EQ(*cells, (CsvRows{{"名称", "链接", "分组", "台标"},
                               {"A", "http://a/1", "G", "L"},
                               {"C", "http://a/3", "Undefined", ""}}));
}

TEST(StrToCsv, TextWithoutRowGivesTheParseError) {
    auto cells = strToCsv("#EXTM3U\n");
    ASSERT_FALSE(cells.has_value());
    EXPECT_EQ(cells.error().message, kParseErrorMessage);
}

// A reader of RFC 4180 text, to read back what csvText wrote.
CsvRows readCsv(std::string_view text) {
    // Starts with one row holding one empty cell, so that there is a current cell before the first
    // character. Empty text would thus read as one empty cell.
    CsvRows rows(1);
    std::string cell;
    bool quoted = false;
    rows.back().emplace_back();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Fetched again for each character, because adding a cell or a row can move the strings in
        // memory.
        std::string& current = rows.back().back();
        if (quoted) {
            // Inside quotes a doubled quote stands for one, and the second is skipped. At the end
            // of "say ""hi""" the first two of the three quotes give one character and the third
            // closes the cell.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                current += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().emplace_back();
        } else if (c == '\n') {
            // An LF outside quotes opens the next row at once, so text ending in LF would read as
            // having an extra row. csvText puts LF only between rows.
            rows.emplace_back();
            rows.back().emplace_back();
        } else {
            current += c;
        }
    }
    return rows;
}

// A comma, a quote, an LF or a CR makes a cell quoted. Blanks, apostrophes and empty cells are
// written bare.
TEST(CsvText, QuotesOnlyWhereNeeded) {
    const CsvRows rows = {{"名称", "链接", "分组", "台标"}, {"plain", "a,b", "say \"hi\"", "x\ny"}, {"\r", "", " ", "'"}};
    const std::string text = csvText(rows);
    EXPECT_EQ(text, "名称,链接,分组,台标\nplain,\"a,b\",\"say \"\"hi\"\"\",\"x\ny\"\n\"\r\",, ,'");
    EXPECT_EQ(readCsv(text), rows);
}

TEST(CsvText, EmptyTableIsEmptyText) {
    EXPECT_EQ(csvText({}), "");
}

// Binary mode keeps line ends as they are in the file. A file that cannot be opened gives empty
// text, which the caller's check on the parse result catches.
std::string readFixture(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// A missing folder throws. The paths are sorted because a directory is listed in no particular
// order.
std::vector<std::filesystem::path> realPlaylists() {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(STREAMSIFT_FIXTURES_DIR "/real-playlists")) {
        if (entry.path().extension() == ".m3u") {
            paths.push_back(entry.path());
        }
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Distinct links of the entries of a well-formed playlist, found line by line:
// an entry line, any option lines, then a line beginning with "http".
std::size_t distinctEntryLinks(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    // A set, because the parser also keeps a single row for each link; its size is the expected
    // row count.
    std::set<std::string> links;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].starts_with("#EXTINF:")) {
            continue;
        }
        std::size_t next = i + 1;
        // Looks ahead with its own index and leaves i alone, so each line is still examined as a
        // possible entry.
        while (next < lines.size() && lines[next].starts_with("#EXTVLCOPT:")) {
            ++next;
        }
        if (next < lines.size() && lines[next].starts_with("http")) {
            links.insert(lines[next]);
        }
    }
    return links.size();
}

TEST(RealPlaylists, ReadWriteAndReadBack) {
    const auto paths = realPlaylists();
    // Without this count a lost fixture would only shorten the loop and the test would still pass.
    ASSERT_EQ(paths.size(), 5U);
    for (const auto& path : paths) {
        const std::string text = readFixture(path);
        auto rows = parseOriginalBodyToList(text);
        ASSERT_TRUE(rows.has_value()) << path;
        EXPECT_EQ(rows->size(), distinctEntryLinks(text)) << path;
        for (const auto& read : *rows) {
            // raw has to be an unbroken piece of the source, which also holds for entries with
            // option lines.
            EXPECT_TRUE(text.find(read.raw) != std::string::npos) << path << ": " << read.raw;
            EXPECT_FALSE(read.name.empty()) << path << ": " << read.raw;
        }

        const std::string written = writeM3u(*rows);
        auto reread = parseOriginalBodyToList(written);
        ASSERT_TRUE(reread.has_value()) << path;
        // No row may get lost this time, since the repeated links are already gone from the first
        // reading.
        ASSERT_EQ(reread->size(), rows->size()) << path;
        for (std::size_t i = 0; i < rows->size(); ++i) {
            const auto& before = (*rows)[i];
            const auto& after = (*reread)[i];
            // Exact equality holds here, unlike for the hand-made rows: a name that has been read
            // contains no comma, and an empty group has already become Undefined. The index is
            // left out because rereading numbers the rows anew.
            EXPECT_EQ(after.url, before.url) << path;
            EXPECT_EQ(after.name, before.name) << path;
            EXPECT_EQ(after.sName, before.sName) << path;
            EXPECT_EQ(after.groupTitle, before.groupTitle) << path;
            EXPECT_EQ(after.tvgLogo, before.tvgLogo) << path;
            EXPECT_EQ(after.tvgId, before.tvgId) << path;
        }
        // Writing what was read back changes nothing more.
        EXPECT_EQ(writeM3u(*reread), written) << path;

        auto cells = strToCsv(written);
        ASSERT_TRUE(cells.has_value()) << path;
        // One row more than the list, for the column titles.
        EXPECT_EQ(cells->size(), rows->size() + 1) << path;
        EXPECT_EQ(readCsv(csvText(*cells)), *cells) << path;
    }
}

} // namespace
} // namespace streamsift
