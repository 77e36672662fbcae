/*
 * Checks the http subcommand from outside, by its exit status and what it prints. Any HTTP
 * response gives status 0 and a JSON answer, a request without a response gives 1 and a JSON
 * error, and unusable arguments give 2 with no output. Each test passes an argument list through
 * runHttp, and the servers on the loopback address either play a fixed answer or record what was
 * sent.
 */
#include "cli_fixture.h"
#include "support/loopback_servers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace streamsift::testing {
namespace {

class HttpCommandTest : public CliTest {
protected:
    // Takes the list by value, so putting "http" in front leaves the caller's table row unchanged.
    // An empty list becomes the bare subcommand.
    CliRun runHttp(std::vector<std::string> args) {
        args.insert(args.begin(), "http");
        return run(args);
    }

    ProxyVariables proxyVariables_; // the child inherits no proxy of the machine
};

TEST_F(HttpCommandTest, PrintsAnyResponseAsJsonAndExitsZero) {
    for (const int status : {200, 404, 500}) {
        SCOPED_TRACE(status);
        // The body is four bytes, with E9 as one ISO-8859-1 letter. The printed JSON must hold the
        // same letter as the two UTF-8 bytes C3 A9, so the body is decoded before it is printed,
        // while the content-type header still names the old charset.
        RawHttpServer server("HTTP/1.1 " + std::to_string(status) +
                             " Whatever\r\nContent-Type: text/plain; charset=iso-8859-1\r\nX-Tag: one\r\n"
                             "Content-Length: 4\r\n\r\ncaf\xE9");
        const CliRun result = runHttp({"GET", server.url("/list.m3u")});
        EXPECT_EQ(result.status, 0);
        const auto json = nlohmann::json::parse(result.out);
        EXPECT_EQ(json["status"], status);
        EXPECT_EQ(json["headers"]["x-tag"], "one");
        EXPECT_EQ(json["headers"]["content-type"], "text/plain; charset=iso-8859-1");
        EXPECT_EQ(json["body"], "caf\xC3\xA9");
    }
}

TEST_F(HttpCommandTest, SendsTheGivenMethodHeadersAndData) {
    RawHttpServer server("HTTP/1.1 201 Created\r\nContent-Length: 0\r\n\r\n");
    // The method is given in lower case and must leave as POST. "X-Empty:" has nothing after its
    // colon and counts as a header with an empty value, unlike "no colon", which is refused below.
    const CliRun result = runHttp({"post", server.url("/tasks"), "--header", "Content-Type: application/json", "--header",
                                 "X-Empty:", "--data", R"({"a":1})", "--timeout", "5000"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(nlohmann::json::parse(result.out)["status"], 201);
    ASSERT_EQ(server.requests().size(), 1U);
    const std::string request = server.requests()[0];
    EXPECT_TRUE(request.starts_with("POST /tasks HTTP/1.1\r\n"));
    EXPECT_NE(request.find("\r\nContent-Type: application/json\r\n"), std::string::npos);
    EXPECT_NE(request.find("\r\nX-Empty:\r\n"), std::string::npos);
    EXPECT_TRUE(request.ends_with("\r\n\r\n{\"a\":1}"));
}

TEST_F(HttpCommandTest, PrintsFailuresAndExitsOne) {
    // A listener that never accepts: the request goes out and no answer comes.
    int silentPort = 0;
    const int silent = listeningSocket(silentPort);
    const std::string silentUrl = "http://127.0.0.1:" + std::to_string(silentPort) + "/live.ts";
    struct FailureCase {
        std::vector<std::string> args;
        const char* error;
        const char* detail; // empty: any
    };
    const std::vector<FailureCase> cases = {
        {{"GET", "ftp://127.0.0.1/list.m3u"},
         "Network Error",
         "url not allowed on the configured scope: ftp://127.0.0.1/list.m3u"},
        {{"GET", "no url at all"}, "Network Error", "invalid URL: no url at all"},
        {{"GET", silentUrl, "--timeout", "300"}, "timeout", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1]);
        const CliRun result = runHttp(c.args);
        EXPECT_EQ(result.status, 1);
        const auto json = nlohmann::json::parse(result.out);
        EXPECT_EQ(json["error"], c.error);
        ASSERT_TRUE(json["detail"].is_string());
        if (*c.detail != '\0') {
            EXPECT_EQ(json["detail"], c.detail);
        }
    }
    // Closed only after the loop: the timeout case needs the port to stay open, or its connection
    // would be refused at once.
    close(silent);
}

TEST_F(HttpCommandTest, RefusesBadArgumentsWithStatusTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"GET"},
        {"GET", "http://127.0.0.1/", "extra"},
        {"GET", "http://127.0.0.1/", "--header", "no colon"},
        {"GET", "http://127.0.0.1/", "--header", ": value"},
        {"GET", "http://127.0.0.1/", "--timeout", "soon"},
        {"GET", "http://127.0.0.1/", "--timeout", "-5"},
        {"GET", "http://127.0.0.1/", "--timeout"},
        {"GET", "http://127.0.0.1/", "--verbose", "1"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const CliRun result = runHttp(args);
        EXPECT_EQ(result.status, 2);
        // Standard output stays empty here, while failures with status 1 print their JSON on it.
        EXPECT_EQ(result.out, "");
    }
}

} // namespace
} // namespace streamsift::testing
