#include "core/playlist/body_type.h"

#include "core/run_loop.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace streamsift {
namespace {

TEST(IsWebAddress, Forms) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"http://example.com/1.m3u8", true},
        {"HTTPS://EXAMPLE.COM/A.M3U8", true},
        {"example.com/1.m3u8", true},
        {"https://sub.my-host.example.org:8080/a/b%20c_d.e~f+g/?x=1&y=2;z=-.~_+%#frag-1_", true},
        {"http://1.2.3.4:80/live.m3u8", true},
        {"999.999.999.999", true},
        {"http://1.2.3/x", false},
        {"http://1.2.3.4.5/x", false},
        {"http://1234.2.3.4/x", false},
        {"http://localhost/x.m3u8", false},
        {"http://-a.com/x", false},
        {"http://a-.com/x", false},
        {"http://a..com/x", false},
        {"http://a.c/x", false},
        {"http://a.c0m/x", false},
        {"http://a.com./x", false},
        {"http://a.com:/x", false},
        {"http://a.com:8a/x", false},
        {"http://user@a.com/x", false},
        {"http://[::1]/x", false},
        {" http://a.com/x", false},
        {"http://a.com/x\nb", false},
        {"http://a.com/x y", false},
        {"http://a.com/x?a=b?c", false},
        {"http://a.com/x#a#b", false},
        {"http://a.com/x#a?b", false},
        {"http://a.com/x?q/r", false},
        {"ftp://a.com/x", false},
        {"http:/a.com/x", false},
        {"", false},
        {"http://", false},
        {"a.com", true},
        {"a.com//", true},
        {"http://a.com/é", false},
    };
    for (const auto& [piece, valid] : cases) {
        EXPECT_EQ(isWebAddress(piece), valid) << piece;
    }
}

TEST(IsWebAddress, LongPieceIsRead) {
    std::string piece = "http://example.com/";
    piece.append(200000, 'a');
    EXPECT_TRUE(isWebAddress(piece + ".m3u8"));
    EXPECT_FALSE(isWebAddress(piece + " "));
    std::string labels;
    for (int i = 0; i < 50000; ++i) {
        labels += "a-b.";
    }
    EXPECT_TRUE(isWebAddress(labels + "com"));
    EXPECT_FALSE(isWebAddress(labels + "c"));
}

std::string streamEntry(int position, std::string_view link) {
    return "#EXTINF:-1 tvg-id=\"\" tvg-logo=\"\" group-title=\"Undefined\",channel " + std::to_string(position) +
           "\n" + std::string(link);
}

struct RecogniseCase {
    const char* label;
    std::string input;
    std::string output;
};

TEST(GetBodyTypeWithoutNetwork, Strategies) {
    const std::string m3u = "#EXTM3U\n#EXTINF:-1,A\nhttp://example.com/a.m3u8\n";
    const std::vector<RecogniseCase> cases = {
        {"two stream links", "http://example.com/1.m3u8,http://example.com/2.m3u8",
         "#EXTM3U\n" + streamEntry(0, "http://example.com/1.m3u8") + "\n" +
             streamEntry(1, "http://example.com/2.m3u8")},
        {"name before a stream link", "star movies,http://example.com/111.m3u8",
         "#EXTM3U\n" + streamEntry(1, "http://example.com/111.m3u8")},
        {"playlist URL beside a stream link is not fetched",
         "http://example.com/list.m3u,http://example.com/x.m3u8",
         "#EXTM3U\n" + streamEntry(1, "http://example.com/x.m3u8")},
        {"two name,link lines", "a,http://example.com/1.m3u8\nb,http://example.com/2.m3u8",
         "#EXTM3U\n" + streamEntry(2, "http://example.com/2.m3u8")},
        {"blank after the comma", "http://example.com/1.m3u8, http://example.com/2.m3u8",
         "#EXTM3U\n" + streamEntry(0, "http://example.com/1.m3u8")},
        {"address without scheme", "example.com/1.m3u8", "#EXTM3U\n" + streamEntry(0, "example.com/1.m3u8")},
        {"group line and channel line", "Sports,#genre#\nESPN,http://example.com/1",
         "#EXTM3U\n#EXTINF:-1 tvg-id=\"\" tvg-logo=\"\" group-title=\"Sports\",ESPN\nhttp://example.com/1"},
        {"rtmp is no link", "ESPN,rtmp://example.com/live", "ESPN,rtmp://example.com/live"},
        {"M3U text comes back unchanged", m3u, m3u},
        {"playlist URL alone without network", "http://example.com/list.m3u", "http://example.com/list.m3u"},
        {"empty input", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(getBodyTypeWithoutNetwork(c.input), c.output) << c.label;
    }
}

TEST(GetBodyTypeWithoutNetwork, EntryLineWithLinkInSecondPieceMakesStrategyThreeWin) {
    const std::string m3u = "#EXTM3U\n"
                            "#EXTINF:-1 tvg-name=\"A, B\" tvg-logo=\"http://example.com/l.png\",A\n"
                            "http://example.com/a\n"
                            "#EXTINF:-1,C\n"
                            "http://example.com/c\n";
    EXPECT_EQ(getBodyTypeWithoutNetwork(m3u),
              "#EXTM3U\n#EXTINF:-1 tvg-id=\"\" tvg-logo=\"\" group-title=\"#EXTM3U\",#EXTINF:-1 tvg-name=\"A\n"
              " B\" tvg-logo=\"http://example.com/l.png\"");
}

TEST(PlaylistUrls, TakesAddressesHoldingM3u) {
    EXPECT_EQ(playlistUrls("http://example.com/a.m3u,x,https://example.com/b.m3u8, http://example.com/c.m3u"),
              (std::vector<std::string>{"http://example.com/a.m3u", "https://example.com/b.m3u8"}));
    EXPECT_TRUE(playlistUrls("http://example.com/a.txt").empty());
}

// Answers every request from a table of outcomes by link, through the
// executor as the real client does, and records what was asked.
class TableHttpClient final : public HttpClient {
public:
    std::map<std::string, HttpOutcome> outcomes;
    std::vector<HttpRequest> requests;
    std::size_t outstandingAtMost = 0;

    void send(HttpRequest request, Executor& executor, HttpCallback callback) override {
        requests.push_back(request);
        ++outstanding_;
        outstandingAtMost = std::max(outstandingAtMost, outstanding_);
        auto found = outcomes.find(request.url);
        HttpOutcome outcome = found != outcomes.end()
                                  ? found->second
                                  : HttpOutcome(std::unexpected(HttpError{HttpErrorKind::Network, "refused"}));
        executor.post([this, outcome = std::move(outcome), callback = std::move(callback)]() mutable {
            --outstanding_;
            callback(std::move(outcome));
        });
    }

private:
    std::size_t outstanding_ = 0;
};

HttpOutcome okBody(std::string body, int status = 200) {
    return HttpResult{status, {}, std::move(body)};
}

std::optional<std::string> runGetBodyType(const std::string& input, TableHttpClient& http) {
    RunLoop loop;
    std::optional<std::string> result;
    getBodyType(input, http, loop, std::chrono::milliseconds(1234), [&](std::string m3u) { result = std::move(m3u); });
    loop.runUntilIdle();
    return result;
}

TEST(GetBodyType, FetchesPlaylistsAllAtOnceAndKeepsTheirOrder) {
    TableHttpClient http;
    http.outcomes["http://example.com/a.m3u"] =
        okBody("#EXTM3U\n#EXTINF:-1,A1\nhttp://s/1\n#EXTINF:-1,A2\nhttp://s/1\n#EXTINF:-1,A3\nhttp://s/3\n");
    http.outcomes["http://example.com/b.m3u"] = okBody("#EXTINF:-1,B1\n#EXTVLCOPT:x\nhttp://s/1", 299);
    const auto result = runGetBodyType("http://example.com/a.m3u,http://example.com/b.m3u", http);
    ASSERT_TRUE(result.has_value());
    // Each playlist is de-duplicated by itself; links repeated across them stay.
    EXPECT_EQ(*result, "#EXTM3U\n#EXTINF:-1,A1\nhttp://s/1\n#EXTINF:-1,A3\nhttp://s/3\n"
                       "#EXTINF:-1,B1\n#EXTVLCOPT:x\nhttp://s/1");
    ASSERT_EQ(http.requests.size(), 2U);
    EXPECT_EQ(http.outstandingAtMost, 2U);
    const std::vector<std::pair<std::string, std::string>> clientHeaders = {
        {"Accept", "application/json, text/plain, */*"}};
    for (const auto& request : http.requests) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.headers, clientHeaders);
        EXPECT_EQ(request.timeout, std::chrono::milliseconds(1234));
    }
}

struct FailureCase {
    const char* label;
    HttpOutcome outcome;
};

TEST(GetBodyType, SkipsPlaylistsThatFailOrDoNotRead) {
    const std::vector<FailureCase> failures = {
        {"transport error", std::unexpected(HttpError{HttpErrorKind::Network, "refused"})},
        {"time limit", std::unexpected(HttpError{HttpErrorKind::Timeout, "timeout"})},
        {"status 404", okBody("#EXTINF:-1,X\nhttp://s/x", 404)},
        {"status 199", okBody("#EXTINF:-1,X\nhttp://s/x", 199)},
        {"status 300", okBody("#EXTINF:-1,X\nhttp://s/x", 300)},
        {"body without rows", okBody("nothing here")},
        {"JSON body", okBody("{\"a\":\"#EXTINF:-1,X\\nhttp://s/x\"}")},
        {"JSON text body", okBody("\"ESPN,http://s/x\"")},
    };
    for (const auto& failure : failures) {
        TableHttpClient http;
        http.outcomes["http://example.com/bad.m3u"] = failure.outcome;
        http.outcomes["http://example.com/good.m3u"] = okBody("#EXTINF:-1,G\nhttp://s/g");
        const auto result = runGetBodyType("http://example.com/bad.m3u,http://example.com/good.m3u", http);
        EXPECT_EQ(result, "#EXTM3U\n#EXTINF:-1,G\nhttp://s/g") << failure.label;
    }
}

TEST(GetBodyType, AllPlaylistsFailingFallsBackToNameLinkLines) {
    TableHttpClient http;
    EXPECT_EQ(runGetBodyType("http://example.com/a.m3u,http://example.com/b.m3u", http),
              "http://example.com/a.m3u,http://example.com/b.m3u");
    EXPECT_EQ(http.requests.size(), 2U);

    TableHttpClient none;
    EXPECT_EQ(runGetBodyType("list,http://example.com/a.m3u", none),
              "#EXTM3U\n#EXTINF:-1 tvg-id=\"\" tvg-logo=\"\" group-title=\"Undefined\",list\nhttp://example.com/a.m3u");
}

TEST(GetBodyType, StreamLinksNeedNoRequest) {
    TableHttpClient http;
    EXPECT_EQ(runGetBodyType("http://example.com/list.m3u,http://example.com/x.m3u8", http),
              "#EXTM3U\n" + streamEntry(1, "http://example.com/x.m3u8"));
    EXPECT_TRUE(http.requests.empty());
}

TEST(GetBodyType, AnswersThroughTheExecutor) {
    TableHttpClient http;
    RunLoop loop;
    bool answered = false;
    getBodyType("plain", http, loop, std::chrono::milliseconds(10), [&](std::string) { answered = true; });
    EXPECT_FALSE(answered);
    loop.runUntilIdle();
    EXPECT_TRUE(answered);
}

} // namespace
} // namespace streamsift
