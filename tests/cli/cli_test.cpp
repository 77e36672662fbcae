/*
 * Exercises the tool's parse and recognise commands from the outside, through arguments, standard
 * input, files and exit codes. Most expectations compare the complete output, so a change in field
 * order, quoting or line ends shows up. One small playlist with a repeated link and awkward commas
 * and quotes serves several tests; others use a local server that records its requests, or the
 * real playlists among the fixtures, which must stay the same when written and parsed again.
 */
#include "cli_fixture.h"
#include "support/loopback_servers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace streamsift::testing {
namespace {

// Three entries with only two different links: "Dup" repeats the first link. The first entry has
// commas both in its quoted group and in its name, and the last has quotes in its name, which CSV
// must double.
const std::string kPlaylist = "#EXTM3U\n"
                              "#EXTINF:-1 tvg-id=\"i\" tvg-logo=\"L\" group-title=\"News, World\",Hello, World\n"
                              "http://example.com/1.m3u8\n"
                              "#EXTINF:-1,Dup\n"
                              "http://example.com/1.m3u8\n"
                              "#EXTINF:-1,Say \"Hi\"\n"
                              "http://example.com/2.m3u8\n";

TEST_F(CliTest, ParsePrintsWholeRecordsAsJson) {
    // Four spellings of the same request: no input name and "-" both read standard input, json is
    // the default format, and a value may follow an equals sign.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"parse"}, {"parse", "-"}, {"parse", "--format", "json"}, {"parse", "--format=json", "-"}}) {
        const CliRun result = run(args, kPlaylist);
        ASSERT_EQ(result.status, 0) << result.err;
        const auto rows = nlohmann::ordered_json::parse(result.out);
        // The repeated link is dropped and the first entry with it is kept.
        ASSERT_EQ(rows.size(), 2U);
        EXPECT_EQ(rows[0]["index"], 1);
        // The name is what follows the last comma, with its leading space kept, so "Hello, World"
        // becomes " World". The comma inside the quoted group does not cut that value.
        EXPECT_EQ(rows[0]["name"], " World");
        EXPECT_EQ(rows[0]["groupTitle"], "News, World");
        EXPECT_TRUE(rows[0]["video"].is_null());
        // Numbering counts the dropped duplicate: the entries are 1, 2 and 3, and 2 is the one
        // missing.
        EXPECT_EQ(rows[1]["index"], 3);
        EXPECT_EQ(rows[1]["raw"], "#EXTINF:-1,Say \"Hi\"\nhttp://example.com/2.m3u8");
        // Needs ordered_json, which keeps keys in the order they were printed; plain json sorts
        // them.
        EXPECT_EQ(rows[0].begin().key(), "index");
    }
}

TEST_F(CliTest, ParseFormats) {
    const fs::path playlist = file("list.m3u", kPlaylist);
    struct Case {
        std::string format;
        std::string out;
    };
    // In m3u, absent attributes are written out as empty, and an absent group as Undefined. In
    // csv, the quotes in the last name are doubled and the whole field quoted, and no line feed
    // follows the last row.
    const std::vector<Case> cases = {
        {"m3u", "#EXTM3U\n#EXTINF:-1 tvg-id=\"i\" tvg-logo=\"L\" group-title=\"News, World\", World\n"
                "http://example.com/1.m3u8\n"
                "#EXTINF:-1 tvg-id=\"\" tvg-logo=\"\" group-title=\"Undefined\",Say \"Hi\"\n"
                "http://example.com/2.m3u8\n"},
        {"csv", "名称,链接,分组,台标\n World,http://example.com/1.m3u8,\"News, World\",L\n"
                "\"Say \"\"Hi\"\"\",http://example.com/2.m3u8,Undefined,"},
        {"count", "2\n"},
    };
    for (const auto& c : cases) {
        const CliRun result = run({"parse", playlist.string(), "--format", c.format});
        EXPECT_EQ(result.status, 0) << c.format << ": " << result.err;
        EXPECT_EQ(result.out, c.out) << c.format;
        EXPECT_EQ(result.err, "") << c.format;
    }
}

TEST_F(CliTest, ParseErrorAndFailures) {
    struct Case {
        const char* label;
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string errStart;
    };
    // Wrong usage and input without channels exit with 2, a file that cannot be read with 1. A
    // directory given as input counts as unreadable. Messages are compared only at their start,
    // because what follows may hold a path or further help.
    const std::vector<Case> cases = {
        {"no channel", {"parse"}, "#EXTM3U\n", 2, "未成功解析到数据，请检查输入\n"},
        {"empty input", {"parse", "--format", "count"}, "", 2, "未成功解析到数据，请检查输入\n"},
        {"missing file", {"parse", (dir_ / "missing.m3u").string()}, "", 1, "streamsift-cli parse: cannot read"},
        {"directory", {"parse", dir_.string()}, "", 1, "streamsift-cli parse: cannot read"},
        {"unknown format", {"parse", "--format", "xml"}, kPlaylist, 2, "streamsift-cli parse: unknown format xml"},
        {"format without value", {"parse", "--format"}, kPlaylist, 2, "streamsift-cli parse: --format needs"},
        {"unknown option", {"parse", "--fast"}, kPlaylist, 2, "streamsift-cli parse: unknown option --fast"},
        {"two inputs", {"parse", "a", "b"}, kPlaylist, 2, "streamsift-cli parse: only one input"},
        {"unknown command", {"frobnicate"}, "", 2, "streamsift-cli: unknown command frobnicate"},
        {"no command", {}, "", 2, "Usage: streamsift-cli"},
        {"recognise two inputs", {"recognise", "a", "b"}, "", 2, "streamsift-cli recognise: only one input"},
        {"recognise missing file", {"recognise", (dir_ / "missing").string()}, "", 1,
         "streamsift-cli recognise: cannot read"},
    };
    for (const auto& c : cases) {
        const CliRun result = run(c.args, c.input);
        EXPECT_EQ(result.status, c.status) << c.label;
        EXPECT_TRUE(result.err.starts_with(c.errStart)) << c.label << ": " << result.err;
        // Failures must leave standard output empty, so a pipe behind the tool receives no partial
        // result.
        EXPECT_EQ(result.out, "") << c.label;
    }
}

TEST_F(CliTest, HelpDescribesBothCommands) {
    const CliRun result = run({"--help"});
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("parse [FILE|-] [--format json|m3u|csv|count]"), std::string::npos);
    EXPECT_NE(result.out.find("recognise [FILE|-]"), std::string::npos);
}

TEST_F(CliTest, RecognisePrintsTheM3uText) {
    struct Case {
        const char* label;
        std::string input;
        std::string out;
    };
    // Bare links get names counted from 0, "channel 0" and "channel 1". A "#genre#" line sets the
    // group of the line after it, here Sports for ESPN. The rtmp line is not recognised and comes
    // back trimmed, without a playlist header.
    const std::vector<Case> cases = {
        {"stream links with a trailing line feed", "http://example.com/1.m3u8,http://example.com/2.m3u8\n",
         "#EXTM3U\n#EXTINF:-1 tvg-id=\"\" tvg-logo=\"\" group-title=\"Undefined\",channel 0\n"
         "http://example.com/1.m3u8\n"
         "#EXTINF:-1 tvg-id=\"\" tvg-logo=\"\" group-title=\"Undefined\",channel 1\nhttp://example.com/2.m3u8\n"},
        {"name,link lines", "Sports,#genre#\nESPN,http://example.com/1\n",
         "#EXTM3U\n#EXTINF:-1 tvg-id=\"\" tvg-logo=\"\" group-title=\"Sports\",ESPN\nhttp://example.com/1\n"},
        {"unrecognised text is trimmed and unchanged", "  ESPN,rtmp://example.com/live \n",
         "ESPN,rtmp://example.com/live\n"},
    };
    for (const auto& c : cases) {
        // The same text must give the same output whether it is piped in or read from a file.
        const CliRun fromStdin = run({"recognise"}, c.input);
        EXPECT_EQ(fromStdin.status, 0) << c.label;
        EXPECT_EQ(fromStdin.out, c.out) << c.label;
        const CliRun fromFile = run({"recognise", file("input.txt", c.input).string()});
        EXPECT_EQ(fromFile.out, c.out) << c.label;
    }
}

TEST_F(CliTest, RecogniseFetchesPlaylistUrlsWithTheClientsAcceptHeader) {
    const ProxyVariables noProxy; // the child inherits no proxy of the machine
    const std::string body = "#EXTINF:-1,A\nhttp://example.com/a.m3u8";
    // Content-Length is computed from the body, since a wrong value would make the client cut the
    // text short or wait for more.
    RawHttpServer server("HTTP/1.1 200 OK\r\nContent-Type: audio/x-mpegurl\r\nContent-Length: " +
                         std::to_string(body.size()) + "\r\n\r\n" + body);
    const CliRun result = run({"recognise"}, server.url("/list.m3u"));
    EXPECT_EQ(result.status, 0) << result.err;
    // The served text has no #EXTM3U line; the output gains one, and a final line feed, around the
    // otherwise unchanged body.
    EXPECT_EQ(result.out, "#EXTM3U\n" + body + "\n");
    // This has to stop the test on failure, because the next line reads the first recorded
    // request.
    ASSERT_EQ(server.requests().size(), 1U);
    const std::string request = server.requests()[0];
    EXPECT_TRUE(request.starts_with("GET /list.m3u HTTP/1.1\r\n")) << request;
    EXPECT_NE(request.find("\r\nAccept: application/json, text/plain, */*\r\n"), std::string::npos) << request;
}

// The first run may normalise a playlist, so the second is compared with the first run's output
// and not with the original file: writing must be stable from then on.
TEST_F(CliTest, RealPlaylistsSurviveParseWriteParse) {
    for (const auto& entry : fs::directory_iterator(STREAMSIFT_FIXTURES_DIR "/real-playlists")) {
        if (entry.path().extension() != ".m3u") {
            continue;
        }
        const CliRun first = run({"parse", entry.path().string(), "--format", "m3u"});
        ASSERT_EQ(first.status, 0) << entry.path();
        const CliRun second = run({"parse", "--format", "m3u"}, first.out);
        ASSERT_EQ(second.status, 0) << entry.path();
        EXPECT_EQ(second.out, first.out) << entry.path();
        const CliRun count = run({"parse", entry.path().string(), "--format", "count"});
        const CliRun json = run({"parse", entry.path().string()});
        // The count format prints the number and a line feed, and must agree with the number of
        // JSON rows for the same file.
        EXPECT_EQ(std::to_string(nlohmann::json::parse(json.out).size()) + "\n", count.out) << entry.path();
    }
}

} // namespace
} // namespace streamsift::testing
