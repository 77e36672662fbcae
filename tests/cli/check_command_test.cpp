/*
 * Runs the built tool's check command against a local HTTP server and compares exit status,
 * standard output and standard error. The shared playlist has two links that work, one of them
 * through a redirect, and two that fail in different ways, so each filter and output format has
 * rows to keep and rows to drop. Further tests cover a playlist fetched by its URL and the
 * messages for refused input.
 */
#include "cli_fixture.h"
#include "support/loopback_servers.h"

#include <gmock/gmock.h>
#include <httplib.h>
#include <nlohmann/json.hpp>


namespace streamsift::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// Links for the checks: /ok answers 200, /missing 404, /moved redirects to /ok,
// and /playlist.m3u serves a playlist of two of them.
class LinkServer {
public:
    LinkServer() {
        auto& server = http_.server;
        server.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        server.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
        // The body is built when the request arrives, because url() is only needed once the server
        // runs.
        server.Get("/playlist.m3u", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content("#EXTM3U\n#EXTINF:-1,Fetched ok\n" + url("/ok") + "\n#EXTINF:-1,Fetched missing\n" +
                                url("/missing") + "\n",
                            "audio/x-mpegurl");
        });
        http_.start();
    }
    std::string url(const std::string& path) const { return http_.url(path); }

private:
    HttplibServer http_;
};

class CheckCommandTest : public CliTest {
protected:
    // Four entries: a direct 200, a 404, a redirect and a link to port 1, where no server is
    // expected to listen. The first group name contains a comma to exercise quoting; the other
    // entries have no group at all.
    std::string playlist() const {
        return "#EXTM3U\n#EXTINF:-1 group-title=\"News, World\",Good\n" + server.url("/ok") +
               "\n#EXTINF:-1,Gone\n" + server.url("/missing") + "\n#EXTINF:-1,Moved\n" + server.url("/moved") +
               "\n#EXTINF:-1,Refused\nhttp://127.0.0.1:1/closed\n";
    }
    LinkServer server;
};

TEST_F(CheckCommandTest, ChecksEveryLinkAndPrintsTheRowsAskedFor) {
    const fs::path input = file("list.m3u", playlist());
    const CliRun all = run({"check", input.string(), "--concurrent", "2", "--format", "json"});
    ASSERT_EQ(all.status, 0) << all.err;
    const auto rows = nlohmann::json::parse(all.out);
    ASSERT_EQ(rows.size(), 4u);
    std::vector<int> statuses;
    for (const auto& row : rows) {
        statuses.push_back(row["status"].get<int>());
    }
    // 1 marks an available link and 2 an unavailable one. The order is that of the playlist,
    // although two links are checked at a time.
    EXPECT_EQ(statuses, (std::vector<int>{1, 2, 1, 2}));
    // The regular expression must match the whole text, so extra output on standard error fails
    // here; only the duration may vary.
    EXPECT_THAT(all.err, MatchesRegex("checked 4, available 2, unavailable 2, [0-9.]+ seconds\n"));
    EXPECT_THAT(all.err, ::testing::Not(HasSubstr("["))) << "no progress bar when standard error is no terminal";

    const CliRun good = run({"check", input.string(), "--only", "available", "--format", "csv"});
    ASSERT_EQ(good.status, 0) << good.err;
    // The group with a comma is quoted, an absent group becomes Undefined and an absent logo
    // leaves the last field empty. The redirected entry keeps its own link, not the target's.
    EXPECT_EQ(good.out, "名称,链接,分组,台标\nGood," + server.url("/ok") + ",\"News, World\",\nMoved," +
                            server.url("/moved") + ",Undefined,\n");

    const fs::path saved = dir_ / "bad.m3u";
    // The playlist comes from standard input this time, and --output sends the rows to a file, so
    // standard output must stay empty.
    const CliRun bad = run({"check", "-", "--only", "unavailable", "--output", saved.string()}, playlist());
    ASSERT_EQ(bad.status, 0) << bad.err;
    EXPECT_TRUE(bad.out.empty());
    EXPECT_EQ(readFile(saved), "#EXTM3U\n#EXTINF:-1 tvg-id=\"\" tvg-logo=\"\" group-title=\"Undefined\",Gone\n" +
                                   server.url("/missing") +
                                   "\n#EXTINF:-1 tvg-id=\"\" tvg-logo=\"\" group-title=\"Undefined\",Refused\n"
                                   "http://127.0.0.1:1/closed\n");
}

// The input argument is itself a link to a playlist: the tool must download it and then check the
// two links inside, of which /ok gives 1 and /missing gives 2.
TEST_F(CheckCommandTest, AnInputTextOfPlaylistUrlsIsFetched) {
    const CliRun fetched = run({"check", server.url("/playlist.m3u"), "--format", "json"});
    ASSERT_EQ(fetched.status, 0) << fetched.err;
    const auto rows = nlohmann::json::parse(fetched.out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["name"], "Fetched ok");
    EXPECT_EQ(rows[0]["status"], 1);
    EXPECT_EQ(rows[1]["status"], 2);
}

// Bad arguments and input without channels exit with 2, while an output file that cannot be
// written exits with 1. Messages are matched in part, so their surrounding wording may change.
TEST_F(CheckCommandTest, RefusesBadInput) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string message;
    };
    const std::vector<Case> cases{
        {{"check"}, "", 2, "missing INPUT"},
        {{"check", "-", "--concurrent", "0"}, playlist(), 2, "--concurrent takes a whole number"},
        {{"check", "-", "--timeout", "soon"}, playlist(), 2, "--timeout takes a whole number"},
        {{"check", "-", "--format", "xml"}, playlist(), 2, "unknown format"},
        {{"check", "-", "--only", "some"}, playlist(), 2, "unknown --only value"},
        {{"check", "-"}, "no channel here", 2, "未成功解析到数据，请检查输入"},
        {{"check", "-", "--output", "/nonexistent-dir/out.m3u"}, playlist(), 1, "cannot write"},
    };
    for (const auto& c : cases) {
        // The last argument names the failing case in the test's output, for example "soon" for
        // the bad timeout.
        SCOPED_TRACE(c.args.back());
        const CliRun result = run(c.args, c.input);
        EXPECT_EQ(result.status, c.status);
        EXPECT_THAT(result.err, HasSubstr(c.message));
    }
}

} // namespace
} // namespace streamsift::testing
