/*
 * Drives the HTTP bridge against servers on the loopback address and checks both ends: the outcome
 * the caller gets and the request the server saw. A test usually builds a request with get,
 * adjusts it and passes it to fetch, which sends it and turns the run loop until the callback has
 * stored a result. RawHttpServer plays fixed bytes and records requests exactly, while
 * HttplibServer runs handlers that can choose, delay or stream an answer. An outcome holds a
 * response or an error with a kind and a detail, and toCallerResult reduces it to the wording
 * callers see.
 */
#include "core/net/http_bridge.h"

#include "core/run_loop.h"
#include "support/loopback_servers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>

namespace streamsift {
namespace {

using namespace std::chrono_literals;
using streamsift::testing::closedPort;
using streamsift::testing::HttplibServer;
using streamsift::testing::ProxyVariables;
using streamsift::testing::RawHttpServer;
using ::testing::HasSubstr;
using ::testing::Not;

// Leaves method, headers and body at their defaults, and the default method goes out as GET.
// Without a second argument the request has no time limit of its own.
HttpRequest get(std::string url, std::optional<std::chrono::milliseconds> timeout = std::nullopt) {
    HttpRequest request;
    request.url = std::move(url);
    request.timeout = timeout;
    return request;
}

// The length is computed from the body, so the answer is well framed for any text. "Connection:
// close" keeps the client from reusing the connection for a later request.
std::string okResponse(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// The request line and header lines of a recorded request, without the body.
std::vector<std::string> headLines(const std::string& request) {
    std::vector<std::string> lines;
    const std::string head = request.substr(0, request.find("\r\n\r\n"));
    // The head is cut before the blank line, so its last line has no line break: find then returns
    // npos, min turns that into head.size(), and start moves past the end. An empty request still
    // gives one empty line.
    for (std::size_t start = 0; start <= head.size();) {
        const auto end = std::min(head.find("\r\n", start), head.size());
        lines.push_back(head.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

class HttpBridgeTest : public ::testing::Test {
protected:
    // Sends one request and runs the loop until its result has come.
    HttpOutcome fetch(HttpRequest request) {
        std::optional<HttpOutcome> outcome;
        bridge_.send(std::move(request), loop_, [&outcome](HttpOutcome result) { outcome = std::move(result); });
        loop_.runUntil([&outcome] { return outcome.has_value(); }, 30s);
        if (!outcome) {
            // The ASSERT macros return without a value and cannot be used in a function that
            // returns an outcome, so the failure is added by hand and an error is returned in its
            // place.
            ADD_FAILURE() << "no result within 30 s";
            return std::unexpected(HttpError{HttpErrorKind::Network, "no result"});
        }
        return std::move(*outcome);
    }

    ProxyVariables proxyVariables_; // first: no proxy of the machine between the tests and their servers
    RunLoop loop_;
    // Declared after the loop and therefore destroyed before it, so the loop handed to send still
    // exists while the bridge shuts down.
    HttpBridge bridge_;
};

// --- Responses ---------------------------------------------------------------

TEST_F(HttpBridgeTest, ReturnsEveryStatusWithItsBody) {
    HttplibServer server;
    server.server.Get(R"(/status/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        response.status = std::stoi(request.matches[1]);
        response.set_content("answer " + std::string(request.matches[1]), "text/plain");
    });
    server.start();
    // A 4xx or 5xx status is still an outcome with a value at this level; only toCallerResult
    // makes an error of a status. 300 and 305 come back unchanged too, as the handler sends no
    // Location to follow.
    for (const int status : {200, 201, 203, 300, 305, 400, 401, 403, 404, 410, 418, 500, 502, 503}) {
        SCOPED_TRACE(status);
        const auto outcome = fetch(get(server.url("/status/" + std::to_string(status))));
        ASSERT_TRUE(outcome.has_value()) << outcome.error().detail;
        EXPECT_EQ(outcome->status, status);
        EXPECT_EQ(outcome->body, "answer " + std::to_string(status));
        EXPECT_EQ(outcome->headers.at("content-type"), "text/plain");
    }
}

TEST_F(HttpBridgeTest, ReturnsEmptyBodies) {
    HttplibServer server;
    server.server.Get("/empty", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("", "text/plain");
    });
    server.server.Get("/no-content", [](const httplib::Request&, httplib::Response& response) {
        response.status = 204;
    });
    server.start();
    for (const auto& [path, status] : {std::pair{"/empty", 200}, std::pair{"/no-content", 204}}) {
        const auto outcome = fetch(get(server.url(path)));
        ASSERT_TRUE(outcome.has_value()) << outcome.error().detail;
        EXPECT_EQ(outcome->status, status);
        EXPECT_EQ(outcome->body, "");
    }
    // An empty body with status 200 also counts as success for the caller, not as a missing
    // answer.
    EXPECT_TRUE(toCallerResult(fetch(get(server.url("/empty"))), std::nullopt).has_value());
}

TEST_F(HttpBridgeTest, CollectsHeadersUnderLowerCaseNamesWithTheLastValue) {
    // The two spellings of X-Twice fall under one key, and the later line replaces the earlier.
    // X-Empty must stay in the map with an empty value, since at() throws when a key is absent.
    RawHttpServer server("HTTP/1.1 200 OK\r\nX-Twice: first\r\nContent-Length: 2\r\nx-TWICE: second\r\n"
                         "X-Empty:\r\nX-Text: caf\xC3\xA9\r\n\r\nok");
    const auto outcome = fetch(get(server.url("/")));
    ASSERT_TRUE(outcome.has_value()) << outcome.error().detail;
    EXPECT_EQ(outcome->headers.at("x-twice"), "second");
    EXPECT_EQ(outcome->headers.at("x-empty"), "");
    EXPECT_EQ(outcome->headers.at("x-text"), "caf\xC3\xA9");
    EXPECT_EQ(outcome->headers.at("content-length"), "2");
}

TEST_F(HttpBridgeTest, CollectsOnlyTheHeadersOfTheFinalResponse) {
    // An interim 103 answer comes before the final one and has its own header block. Both are sent
    // as one string, and the Link header of the first must not leak into the collected headers.
    RawHttpServer server("HTTP/1.1 103 Early Hints\r\nLink: </style.css>\r\n\r\n"
                         "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    const auto outcome = fetch(get(server.url("/")));
    ASSERT_TRUE(outcome.has_value()) << outcome.error().detail;
    EXPECT_EQ(outcome->status, 200);
    EXPECT_FALSE(outcome->headers.contains("link"));
    EXPECT_EQ(outcome->body, "ok");
}

TEST_F(HttpBridgeTest, FailsOnAHeaderValueThatIsNotUtf8) {
    // E9 followed by a line break is not valid UTF-8. In a body such a byte is replaced, but in a
    // header value it fails the whole request, and the detail names the header in lower case.
    RawHttpServer server("HTTP/1.1 200 OK\r\nX-Name: caf\xE9\r\nContent-Length: 2\r\n\r\nok");
    const auto outcome = fetch(get(server.url("/")));
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error().kind, HttpErrorKind::Network);
    EXPECT_THAT(outcome.error().detail, HasSubstr("x-name"));
    EXPECT_EQ(toCallerResult(outcome, std::nullopt).error(), "Network Error");
}

struct CharsetCase {
    const char* name;
    // A std::string, because the UTF-16 bodies contain zero bytes and are built with an explicit
    // length.
    std::string body;
    const char* contentType;
    std::string expected;
};

TEST_F(HttpBridgeTest, DecodesBodiesByTheirCharacterSet) {
    const std::vector<CharsetCase> cases = {
        {"iso-8859-1 parameter", "Caf\xE9 cr\xE8me", "text/plain; charset=iso-8859-1", "Caf\xC3\xA9 cr\xC3\xA8me"},
        {"no parameter, invalid bytes", "Caf\xE9", "text/plain", "Caf\xEF\xBF\xBD"},
        {"unknown charset", "Caf\xC3\xA9", "text/plain; charset=x-unknown-set", "Caf\xC3\xA9"},
        {"utf-8 mark over the parameter", "\xEF\xBB\xBF" "Caf\xC3\xA9", "text/plain; charset=iso-8859-1",
         "Caf\xC3\xA9"},
        {"utf-16le mark", std::string("\xFF\xFE" "o\0k\0", 6), "text/plain; charset=iso-8859-1", "ok"},
        {"utf-16be mark", std::string("\xFE\xFF\0o\0k", 6), "application/x-mpegurl", "ok"},
    };
    HttplibServer server;
    // The number in the path selects the table row, so one server can serve every case. The
    // handler keeps a reference to the table, which is declared before the server and so outlives
    // it.
    server.server.Get(R"(/body/(\d+))", [&cases](const httplib::Request& request, httplib::Response& response) {
        const auto& c = cases.at(std::stoul(request.matches[1]));
        response.set_content(c.body, c.contentType);
    });
    server.start();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const auto outcome = fetch(get(server.url("/body/" + std::to_string(i))));
        ASSERT_TRUE(outcome.has_value()) << outcome.error().detail;
        EXPECT_EQ(outcome->body, cases[i].expected);
    }
}

// --- The request as it leaves ------------------------------------------------

TEST_F(HttpBridgeTest, SendsOnlyHostAndAcceptBesideTheCallersHeaders) {
    RawHttpServer server(okResponse("ok"));
    ASSERT_TRUE(fetch(get(server.url("/path?q=1"))).has_value());
    // The whole head is compared, so any header added on the way, such as User-Agent or
    // Accept-Encoding, makes the test fail.
    const std::vector<std::string> expected = {
        "GET /path?q=1 HTTP/1.1",
        "Host: 127.0.0.1:" + std::to_string(server.port()),
        "Accept: */*",
    };
    ASSERT_EQ(server.requests().size(), 1U);
    EXPECT_EQ(headLines(server.requests()[0]), expected);
}

TEST_F(HttpBridgeTest, SendsTheCallersHeadersUnchangedAndInOrder) {
    RawHttpServer server(okResponse("ok"));
    HttpRequest request = get(server.url("/"));
    request.method = "get";
    // The caller's Accept takes the place of the default one instead of being sent beside it.
    // Names keep their spelling and order, and an empty value still sends the name with its colon.
    request.headers = {{"Accept", "application/json, text/plain, */*"}, {"X-Token", "a b"}, {"x-lower", "v"},
                       {"X-Empty", ""}};
    ASSERT_TRUE(fetch(request).has_value());
    const std::vector<std::string> expected = {
        "GET / HTTP/1.1",
        "Host: 127.0.0.1:" + std::to_string(server.port()),
        "Accept: application/json, text/plain, */*",
        "X-Token: a b",
        "x-lower: v",
        "X-Empty:",
    };
    EXPECT_EQ(headLines(server.requests().at(0)), expected);
}

TEST_F(HttpBridgeTest, SendsABodyWithItsLengthAndNothingElse) {
    RawHttpServer server(okResponse("ok"));
    HttpRequest request = get(server.url("/tasks"));
    request.method = "post";
    request.headers = {{"Content-Type", "application/json"}};
    // The body is wrapped in std::string because it can also be a FormBody. The text is 12 bytes
    // long, which is the Content-Length expected below.
    request.body = std::string(R"({"name":"a"})");
    ASSERT_TRUE(fetch(request).has_value());
    const std::string recorded = server.requests().at(0);
    const std::vector<std::string> expected = {
        "POST /tasks HTTP/1.1",
        "Host: 127.0.0.1:" + std::to_string(server.port()),
        "Accept: */*",
        "Content-Type: application/json",
        "Content-Length: 12",
    };
    EXPECT_EQ(headLines(recorded), expected);
    EXPECT_TRUE(recorded.ends_with("\r\n\r\n{\"name\":\"a\"}"));
}

TEST_F(HttpBridgeTest, SendsALargeBodyWithoutExpectOrAFormContentType) {
    RawHttpServer server(okResponse("ok"));
    HttpRequest request = get(server.url("/big"));
    request.method = "PUT";
    // 3 MiB is 3 * 1024 * 1024 = 3,145,728 bytes. HTTP clients may announce a body of this size
    // with "Expect: 100-continue" and wait for the server's consent; such a line would show up as
    // an extra entry in the head.
    request.body = std::string(3 * 1024 * 1024, 'x');
    ASSERT_TRUE(fetch(request).has_value());
    const std::string recorded = server.requests().at(0);
    const std::vector<std::string> expected = {
        "PUT /big HTTP/1.1",
        "Host: 127.0.0.1:" + std::to_string(server.port()),
        "Accept: */*",
        "Content-Length: 3145728",
    };
    EXPECT_EQ(headLines(recorded), expected);
    // The recorded request must be exactly the head, the four bytes of the blank line and the full
    // body, with nothing cut off or added.
    EXPECT_EQ(recorded.size(), recorded.find("\r\n\r\n") + 4 + 3 * 1024 * 1024);
}

TEST_F(HttpBridgeTest, SendsNoBodyForEmptyText) {
    RawHttpServer server(okResponse("ok"));
    // The body is left at its default. Neither method may send a Content-Length then, not even one
    // of 0, so the request ends right after the blank line.
    for (const char* method : {"POST", "DELETE"}) {
        HttpRequest request = get(server.url("/item"));
        request.method = method;
        ASSERT_TRUE(fetch(request).has_value());
    }
    const auto recorded = server.requests();
    ASSERT_EQ(recorded.size(), 2U);
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        const std::string method = i == 0 ? "POST" : "DELETE";
        const std::vector<std::string> expected = {
            method + " /item HTTP/1.1",
            "Host: 127.0.0.1:" + std::to_string(server.port()),
            "Accept: */*",
        };
        EXPECT_EQ(headLines(recorded[i]), expected);
        EXPECT_TRUE(recorded[i].ends_with("\r\n\r\n"));
    }
}

TEST_F(HttpBridgeTest, KeepsNoCookies) {
    HttplibServer server;
    server.server.Get("/set", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Set-Cookie", "session=1; Path=/");
        response.set_redirect("/check", 302);
    });
    std::vector<std::string> cookies;
    // Reached twice: through the redirect from "/set" inside the first request, and directly by
    // the second. get_header_value returns an empty string for an absent header, so two empty
    // entries mean that no cookie was kept within a request or between requests.
    server.server.Get("/check", [&cookies](const httplib::Request& request, httplib::Response& response) {
        cookies.push_back(request.get_header_value("Cookie"));
        response.set_content("checked", "text/plain");
    });
    server.start();
    ASSERT_TRUE(fetch(get(server.url("/set"))).has_value());
    ASSERT_TRUE(fetch(get(server.url("/check"))).has_value());
    EXPECT_EQ(cookies, (std::vector<std::string>{"", ""}));
}

TEST_F(HttpBridgeTest, UploadsAFormAsOneFilePart) {
    HttplibServer server;
    std::vector<httplib::MultipartFormData> parts;
    server.server.Post("/media/upload", [&parts](const httplib::Request& request, httplib::Response& response) {
        for (const auto& [name, part] : request.files) {
            // Copied out, because the request and its parts end with the handler while the checks
            // run after fetch has returned.
            parts.push_back(part);
        }
        response.set_content(R"({"code":200})", "application/json");
    });
    server.start();
    HttpRequest request = get(server.url("/media/upload"));
    request.method = "POST";
    const std::string content = "#EXTM3U\n#EXTINF:-1,One\nhttp://a.test/1\n";
    request.body = FormBody{{"file", content, "list.m3u", ""}};
    const auto outcome = fetch(request);
    ASSERT_TRUE(outcome.has_value()) << outcome.error().detail;
    EXPECT_EQ(outcome->body, R"({"code":200})");
    ASSERT_EQ(parts.size(), 1U);
    EXPECT_EQ(parts[0].name, "file");
    EXPECT_EQ(parts[0].filename, "list.m3u");
    EXPECT_EQ(parts[0].content, content);
    // The request names no type for the part, and the server sees this one.
    EXPECT_EQ(parts[0].content_type, "application/octet-stream");
}

// --- Addresses ---------------------------------------------------------------

TEST_F(HttpBridgeTest, RefusesOtherSchemesAndNonUrlsAtOnce) {
    // Two kinds of refusal: a well-formed URL with a scheme other than http or https, and text
    // that is no absolute URL. "/relative" belongs to the second kind, because there is no base
    // address to resolve it against.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ftp://127.0.0.1/list.m3u", "url not allowed on the configured scope: ftp://127.0.0.1/list.m3u"},
        {"file:///etc/hostname", "url not allowed on the configured scope: file:///etc/hostname"},
        {"just some words", "invalid URL: just some words"},
        {"/relative", "invalid URL: /relative"},
    };
    for (const auto& [url, detail] : cases) {
        SCOPED_TRACE(url);
        const auto outcome = fetch(get(url));
        ASSERT_FALSE(outcome.has_value());
        EXPECT_EQ(outcome.error().kind, HttpErrorKind::Network);
        EXPECT_EQ(outcome.error().detail, detail);
        // A time limit does not change the wording here: it is named only for errors of the
        // Timeout kind.
        EXPECT_EQ(toCallerResult(outcome, 8000ms).error(), "Network Error");
    }
}

TEST_F(HttpBridgeTest, RefusesTextThatWouldSplitTheRequest) {
    RawHttpServer server(okResponse("ok"));
    HttpRequest badHeader = get(server.url("/"));
    // Sent as it stands, this value would end its own line and start a second header, X-Injected.
    // The method below would break the request line in the same way.
    badHeader.headers = {{"X-A", "1\r\nX-Injected: 2"}};
    HttpRequest badMethod = get(server.url("/"));
    badMethod.method = "GET / HTTP/1.1\r\nX:";
    for (const auto& request : {badHeader, badMethod}) {
        const auto outcome = fetch(request);
        ASSERT_FALSE(outcome.has_value());
        EXPECT_EQ(outcome.error().kind, HttpErrorKind::Network);
    }
    // An empty record shows that the refusal came before anything was sent, not after the server
    // had answered.
    EXPECT_TRUE(server.requests().empty());
}

// A certificate that no authority of the system signed ends the request.
TEST_F(HttpBridgeTest, RefusesACertificateOfNoTrustedAuthority) {
    // The process number keeps test runs at the same time from writing to each other's key and
    // certificate.
    const std::string folder = ::testing::TempDir() + "/self-signed-" + std::to_string(getpid());
    const std::string command = "mkdir -p " + folder + " && openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "
                                "/CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " + folder +
                                "/key.pem -out " + folder + "/cert.pem >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        GTEST_SKIP() << "the openssl command is needed to make a certificate";
    }
    httplib::SSLServer server((folder + "/cert.pem").c_str(), (folder + "/key.pem").c_str());
    server.Get("/", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("ok", "text/plain");
    });
    // Bound before the thread starts, because the URL needs the port number the system picked.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&server] { server.listen_after_bind(); });
    const auto outcome = fetch(get("https://127.0.0.1:" + std::to_string(port) + "/"));
    // The server is stopped and the thread joined before the first ASSERT. A failing ASSERT
    // returns from the test, and destroying a thread that is still joinable ends the whole
    // process.
    server.stop();
    thread.join();
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error().kind, HttpErrorKind::Network);
    EXPECT_THAT(outcome.error().detail, HasSubstr("certificate"));
}

TEST_F(HttpBridgeTest, FailsWhenNothingListens) {
    const auto outcome = fetch(get("http://127.0.0.1:" + std::to_string(closedPort()) + "/"));
    ASSERT_FALSE(outcome.has_value());
    // No time limit was set, so the refused connection itself must end the request.
    EXPECT_EQ(outcome.error().kind, HttpErrorKind::Network);
}

// --- Redirects ---------------------------------------------------------------

struct Received {
    std::string method;
    std::string body;
    std::string contentType;
    std::string referer;
};

// Answers redirects and records the requests that get through them. Handlers run on the server's
// threads while the test reads the record from its own, so received_ is used only under mutex_ and
// received() hands out a copy. hopDelay has no lock and must be set before the first request.
class RedirectServer {
public:
    RedirectServer() {
        const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
            route(request, response);
        };
        // httplib passes HEAD requests to the GET handlers too, so these two routes cover all the
        // methods in the redirect table.
        server_.server.Get(".*", handler);
        server_.server.Post(".*", handler);
        server_.start();
    }
    std::string url(const std::string& path) const { return server_.url(path); }
    std::vector<Received> received() {
        std::lock_guard lock(mutex_);
        return received_;
    }
    std::chrono::milliseconds hopDelay{0};

private:
    // "/code/N" answers N with Location "/echo"; "/chain/N" redirects N more
    // times with 302 before "/echo"; "/echo" records what it got.
    void route(const httplib::Request& request, httplib::Response& response) {
        std::this_thread::sleep_for(hopDelay);
        if (request.path.starts_with("/code/")) {
            response.status = std::stoi(request.path.substr(6));
            response.set_header("Location", "/echo");
            response.set_content("moved", "text/plain");
        } else if (request.path.starts_with("/chain/")) {
            // "/chain/2" leads to "/chain/1" and that to "/echo": N redirects, but N + 1 requests,
            // each with its own hopDelay.
            const int left = std::stoi(request.path.substr(7));
            response.status = 302;
            response.set_header("Location", left > 1 ? "/chain/" + std::to_string(left - 1) : "/echo");
        } else {
            // Any path that is neither "/code/" nor "/chain/" ends here, and only these arrivals
            // are recorded, not the hops before them.
            std::lock_guard lock(mutex_);
            received_.push_back({request.method, request.body, request.get_header_value("Content-Type"),
                                 request.get_header_value("Referer")});
            response.set_content("arrived by " + request.method, "text/plain");
        }
    }

    HttplibServer server_;
    std::mutex mutex_;
    std::vector<Received> received_;
};

struct RedirectCase {
    int status;
    const char* method;
    const char* arrivingMethod;
    // Covers the Content-Type as well: when the body is dropped, the header that described it must
    // go too.
    bool keepsBody;
};

TEST_F(HttpBridgeTest, FollowsEachRedirectCodeWithEachMethod) {
    // 301, 302 and 303 turn a POST into a GET without a body, while 307 and 308 repeat method and
    // body. HEAD stays HEAD under every code, including 303.
    const std::vector<RedirectCase> cases = {
        {301, "GET", "GET", false},   {302, "GET", "GET", false},   {303, "GET", "GET", false},
        {307, "GET", "GET", false},   {308, "GET", "GET", false},   {301, "HEAD", "HEAD", false},
        {302, "HEAD", "HEAD", false}, {303, "HEAD", "HEAD", false}, {307, "HEAD", "HEAD", false},
        {308, "HEAD", "HEAD", false}, {301, "POST", "GET", false},  {302, "POST", "GET", false},
        {303, "POST", "GET", false},  {307, "POST", "POST", true},  {308, "POST", "POST", true},
    };
    RedirectServer server;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.method);
        HttpRequest request = get(server.url("/code/" + std::to_string(c.status)));
        request.method = c.method;
        const bool sendsBody = std::string_view(c.method) == "POST";
        if (sendsBody) {
            request.headers = {{"Content-Type", "application/json"}};
            request.body = std::string(R"({"n":1})");
        }
        const auto outcome = fetch(request);
        ASSERT_TRUE(outcome.has_value()) << outcome.error().detail;
        EXPECT_EQ(outcome->status, 200);
        const bool isHead = std::string_view(c.method) == "HEAD";
        // The server sets a text for HEAD as well, but a response to HEAD carries no body, so the
        // caller gets an empty one.
        EXPECT_EQ(outcome->body, isHead ? "" : "arrived by " + std::string(c.arrivingMethod));
        const auto received = server.received();
        ASSERT_FALSE(received.empty());
        // One server serves the whole table and its record keeps growing, so the latest arrival is
        // the one that belongs to this case.
        EXPECT_EQ(received.back().method, c.arrivingMethod);
        EXPECT_EQ(received.back().body, c.keepsBody ? R"({"n":1})" : "");
        EXPECT_EQ(received.back().contentType, c.keepsBody ? "application/json" : "");
    }
}

TEST_F(HttpBridgeTest, FollowsTenRedirectsAndFailsOnTheEleventh) {
    RedirectServer server;
    const auto ten = fetch(get(server.url("/chain/10")));
    ASSERT_TRUE(ten.has_value()) << ten.error().detail;
    EXPECT_EQ(ten->status, 200);
    EXPECT_EQ(ten->body, "arrived by GET");

    // The tenth redirect leads to "/chain/1", whose own redirect to "/echo" is the eleventh and is
    // not followed. The record therefore still holds only the arrival from the first chain.
    const auto eleven = fetch(get(server.url("/chain/11")));
    ASSERT_FALSE(eleven.has_value());
    EXPECT_EQ(eleven.error().kind, HttpErrorKind::Network);
    EXPECT_EQ(toCallerResult(eleven, std::nullopt).error(), "Network Error");
    EXPECT_EQ(server.received().size(), 1U);
}

TEST_F(HttpBridgeTest, NamesThePreviousAddressInReferer) {
    RedirectServer server;
    ASSERT_TRUE(fetch(get(server.url("/code/302?from=list#top"))).has_value());
    ASSERT_TRUE(fetch(get(server.url("/chain/2"))).has_value());
    const auto received = server.received();
    ASSERT_EQ(received.size(), 2U);
    // The query stays in the Referer, but the fragment "#top" is removed.
    EXPECT_EQ(received[0].referer, server.url("/code/302?from=list"));
    // In a longer chain the header names the hop just before, "/chain/1", and not the address the
    // caller asked for.
    EXPECT_EQ(received[1].referer, server.url("/chain/1"));
}

TEST_F(HttpBridgeTest, DoesNotFollowARedirectToAnotherScheme) {
    HttplibServer server;
    server.server.Get("/to-ftp", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("ftp://127.0.0.1/list.m3u", 302);
    });
    server.start();
    const auto outcome = fetch(get(server.url("/to-ftp")));
    ASSERT_FALSE(outcome.has_value());
    // The same refusal as for an ftp address given by the caller. It names the target of the
    // redirect, not the address first requested.
    EXPECT_EQ(outcome.error().detail, "url not allowed on the configured scope: ftp://127.0.0.1/list.m3u");
}

TEST_F(HttpBridgeTest, ReturnsARedirectWithoutLocationAsItIs) {
    RawHttpServer server("HTTP/1.1 302 Found\r\nContent-Length: 4\r\n\r\nhere");
    const auto outcome = fetch(get(server.url("/")));
    ASSERT_TRUE(outcome.has_value()) << outcome.error().detail;
    EXPECT_EQ(outcome->status, 302);
    EXPECT_EQ(outcome->body, "here");
    // The bridge hands the 302 over as a response, and it becomes an error only in toCallerResult,
    // which names the status.
    EXPECT_EQ(toCallerResult(outcome, std::nullopt).error(), "Request failed with status code 302");
}

// --- Time limits -------------------------------------------------------------

TEST_F(HttpBridgeTest, TimesOutOnSlowHeadersSlowBodiesAndEndlessBodies) {
    HttplibServer server;
    server.server.Get("/slow-headers", [&server](const httplib::Request&, httplib::Response& response) {
        // 30 steps of 20 ms make about 600 ms, twice the limit used below. Sleeping in short steps
        // lets the handler notice stopping and not hold up the server's shutdown.
        for (int i = 0; i < 30 && !server.stopping; ++i) {
            std::this_thread::sleep_for(20ms);
        }
        response.set_content("late", "text/plain");
    });
    // Builds a handler that streams one 188-byte packet every 20 ms. The flag is captured by
    // value, because the handlers are called long after trickle has returned.
    const auto trickle = [&server](bool endless) {
        return [&server, endless](const httplib::Request&, httplib::Response& response) {
            const auto provider = [&server, endless](size_t offset, httplib::DataSink& sink) {
                std::this_thread::sleep_for(20ms);
                // offset counts the body bytes already sent. The finite stream ends at 40 * 188 =
                // 7,520 bytes after some 800 ms, well past the limit of 300 ms; the endless one
                // stops only with the server.
                if ((!endless && offset >= 40 * 188) || server.stopping) {
                    sink.done();
                    return true;
                }
                const std::string packet(188, 'G');
                return sink.write(packet.data(), packet.size());
            };
            response.set_chunked_content_provider("video/mp2t", provider);
        };
    };
    server.server.Get("/slow-body", trickle(false));
    server.server.Get("/live", trickle(true));
    server.start();
    for (const char* path : {"/slow-headers", "/slow-body", "/live"}) {
        SCOPED_TRACE(path);
        // For the two streams the headers arrive early, so a limit that covered only the wait for
        // headers would not end them.
        const auto outcome = fetch(get(server.url(path), 300ms));
        ASSERT_FALSE(outcome.has_value());
        EXPECT_EQ(outcome.error().kind, HttpErrorKind::Timeout) << outcome.error().detail;
        EXPECT_EQ(toCallerResult(outcome, 300ms).error(), "timeout of 300ms exceeded");
    }
    // Without a limit the slow ones finish whole.
    const auto slowBody = fetch(get(server.url("/slow-body")));
    ASSERT_TRUE(slowBody.has_value()) << slowBody.error().detail;
    EXPECT_EQ(slowBody->body.size(), 40U * 188U);
    // A limit of 0 ms means no limit, not one that has already run out.
    const auto slowHeaders = fetch(get(server.url("/slow-headers"), 0ms));
    ASSERT_TRUE(slowHeaders.has_value()) << slowHeaders.error().detail;
    EXPECT_EQ(slowHeaders->body, "late");
}

TEST_F(HttpBridgeTest, OneTimeLimitCoversTheWholeRedirectChain) {
    RedirectServer server;
    // "/chain/4" takes four redirects and the final answer, 5 * 150 = 750 ms against a limit of
    // 500 ms. If the clock started again at every hop, the request would succeed.
    server.hopDelay = 150ms;
    // Each hop alone fits easily in the limit; the five of them do not.
    const auto outcome = fetch(get(server.url("/chain/4"), 500ms));
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error().kind, HttpErrorKind::Timeout) << outcome.error().detail;
}

// --- Proxies -----------------------------------------------------------------

struct ProxyCase {
    const char* name;
    std::map<std::string, std::string> variables; // "{proxy}" and "{other}" stand for the two proxies
    bool https;
    const char* expectedProxy; // "proxy", "other" or "" for direct
};

// Works on its own copy, since the table is const and the proxies' ports are known only once a
// case has started them. Only values that are exactly a placeholder are replaced; host lists for
// NO_PROXY pass through unchanged.
std::map<std::string, std::string> withProxies(std::map<std::string, std::string> variables, const std::string& proxy,
                                               const std::string& other) {
    for (auto& [name, value] : variables) {
        if (value == "{proxy}") {
            value = proxy;
        } else if (value == "{other}") {
            value = other;
        }
    }
    return variables;
}

TEST_F(HttpBridgeTest, HonoursTheProxyVariablesAsSent) {
    // The scheme's own variable goes before ALL_PROXY, and an upper-case name before its
    // lower-case twin. REQUEST_METHOD is set in CGI programs, where HTTP_PROXY can stem from a
    // request's Proxy header, so both spellings of it are ignored then, while ALL_PROXY and
    // HTTPS_PROXY still count.
    const std::vector<ProxyCase> cases = {
        {"none", {}, false, ""},
        {"HTTP_PROXY", {{"HTTP_PROXY", "{proxy}"}}, false, "proxy"},
        {"http_proxy", {{"http_proxy", "{proxy}"}}, false, "proxy"},
        {"upper case first", {{"HTTP_PROXY", "{proxy}"}, {"http_proxy", "{other}"}}, false, "proxy"},
        {"ALL_PROXY for http", {{"ALL_PROXY", "{proxy}"}}, false, "proxy"},
        {"all_proxy for https", {{"all_proxy", "{proxy}"}}, true, "proxy"},
        {"HTTP_PROXY over ALL_PROXY", {{"ALL_PROXY", "{other}"}, {"HTTP_PROXY", "{proxy}"}}, false, "proxy"},
        {"HTTPS_PROXY for https", {{"HTTPS_PROXY", "{proxy}"}, {"HTTP_PROXY", "{other}"}}, true, "proxy"},
        {"https_proxy for https", {{"https_proxy", "{proxy}"}}, true, "proxy"},
        {"HTTPS_PROXY not for http", {{"HTTPS_PROXY", "{proxy}"}}, false, ""},
        {"HTTP_PROXY not for https", {{"HTTP_PROXY", "{proxy}"}}, true, ""},
        {"NO_PROXY", {{"HTTP_PROXY", "{proxy}"}, {"NO_PROXY", "localhost,127.0.0.1"}}, false, ""},
        {"no_proxy range", {{"ALL_PROXY", "{proxy}"}, {"no_proxy", "127.0.0.0/8"}}, true, ""},
        {"NO_PROXY of another host", {{"HTTP_PROXY", "{proxy}"}, {"NO_PROXY", "media.test"}}, false, "proxy"},
        {"upper-case NO_PROXY first",
         {{"HTTP_PROXY", "{proxy}"}, {"NO_PROXY", "media.test"}, {"no_proxy", "127.0.0.1"}}, false, "proxy"},
        {"REQUEST_METHOD", {{"HTTP_PROXY", "{proxy}"}, {"REQUEST_METHOD", "GET"}}, false, ""},
        {"REQUEST_METHOD, lower case", {{"http_proxy", "{proxy}"}, {"REQUEST_METHOD", "GET"}}, false, ""},
        {"REQUEST_METHOD keeps ALL_PROXY",
         {{"HTTP_PROXY", "{other}"}, {"ALL_PROXY", "{proxy}"}, {"REQUEST_METHOD", "GET"}}, false, "proxy"},
        {"REQUEST_METHOD keeps HTTPS_PROXY", {{"HTTPS_PROXY", "{proxy}"}, {"REQUEST_METHOD", "GET"}}, true, "proxy"},
    };
    RawHttpServer target(okResponse("direct"));
    // For https the target is a closed port: a direct attempt is refused, and a
    // proxy records the CONNECT for it.
    const std::string httpsTarget = "https://127.0.0.1:" + std::to_string(closedPort()) + "/live.m3u8";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both proxies are new for each case, so their counts start at zero. The target is shared
        // by all cases, which is why its count is compared with the one taken before.
        RawHttpServer proxy(okResponse("proxied"));
        RawHttpServer other(okResponse("other"));
        const auto before = target.requests().size();
        {
            // Exists only around the one fetch it is meant for, inside the fixture's own object.
            ProxyVariables variables;
            variables.set(withProxies(c.variables, proxy.url(""), other.url("")));
            const auto outcome = fetch(get(c.https ? httpsTarget : target.url("/live.m3u8"), 5000ms));
            if (!c.https) {
                ASSERT_TRUE(outcome.has_value()) << outcome.error().detail;
                const std::map<std::string, std::string> bodyOf = {
                    {"", "direct"}, {"proxy", "proxied"}, {"other", "other"}};
                EXPECT_EQ(outcome->body, bodyOf.at(c.expectedProxy));
            } else {
                // An https request fails on either route: the direct one is refused, and a proxy
                // that accepts the CONNECT sends plain text where a TLS handshake is due. The
                // request counts below tell which way it went.
                EXPECT_FALSE(outcome.has_value());
            }
        }
        const std::string expectedProxy = c.expectedProxy;
        EXPECT_EQ(proxy.requests().size(), expectedProxy == "proxy" ? 1U : 0U);
        EXPECT_EQ(other.requests().size(), expectedProxy == "other" ? 1U : 0U);
        EXPECT_EQ(target.requests().size() - before, !c.https && expectedProxy.empty() ? 1U : 0U);
        if (expectedProxy == "proxy") {
            const auto lines = headLines(proxy.requests().at(0));
            ASSERT_FALSE(lines.empty());
            if (c.https) {
                EXPECT_THAT(lines[0], HasSubstr("CONNECT 127.0.0.1:"));
            } else {
                // A proxy gets the full URL in the request line, where a server addressed directly
                // gets only the path.
                EXPECT_EQ(lines[0], "GET " + target.url("/live.m3u8") + " HTTP/1.1");
            }
            // The head sent to a proxy, whether GET or CONNECT, must not name the client or carry
            // Proxy-Connection either.
            for (const auto& line : lines) {
                EXPECT_THAT(line, Not(HasSubstr("User-Agent")));
                EXPECT_THAT(line, Not(HasSubstr("Proxy-Connection")));
            }
        }
    }
}

// --- Many at once and shutdown -----------------------------------------------

TEST_F(HttpBridgeTest, CarriesTwoHundredRequestsAtOnce) {
    constexpr std::size_t count = 200;
    // Every waiting handler keeps a server thread busy, so the server is given room for more than
    // the 200 requests.
    HttplibServer server(count + 8);
    std::mutex mutex;
    std::condition_variable allArrived;
    std::size_t arrived = 0;
    // Each answer waits until every request has reached the server, so all
    // 200 were in flight together; a limit in the bridge would make them 503.
    server.server.Get("/together", [&](const httplib::Request&, httplib::Response& response) {
        std::unique_lock lock(mutex);
        ++arrived;
        allArrived.notify_all();
        // The wait releases the mutex, so later handlers can enter and count themselves. It ends
        // after 20 s, before the 25 s limit of the requests and the 30 s of the loop, so a
        // shortfall shows as a 503 and not as a timeout.
        const bool together = allArrived.wait_for(lock, 20s, [&] { return arrived >= count; });
        response.status = together ? 200 : 503;
        response.set_content("together", "text/plain");
    });
    server.start();
    // Given its full size at once: every callback holds a reference to its own element, and
    // growing the vector would move the elements.
    std::vector<std::optional<HttpOutcome>> outcomes(count);
    for (auto& outcome : outcomes) {
        bridge_.send(get(server.url("/together"), 25'000ms), loop_,
                     [&outcome](HttpOutcome result) { outcome = std::move(result); });
    }
    std::size_t answered = 0;
    // The count is kept outside the predicate so that the ASSERT after the loop can show how many
    // answers came if the time ran out.
    loop_.runUntil([&] {
        answered = static_cast<std::size_t>(
            std::ranges::count_if(outcomes, [](const auto& outcome) { return outcome.has_value(); }));
        return answered == count;
    }, 30s);
    ASSERT_EQ(answered, count);
    for (const auto& outcome : outcomes) {
        // Two layers: the optional says that the callback ran, which the count has already shown,
        // and the outcome inside it says whether the request succeeded.
        ASSERT_TRUE(outcome->has_value()) << outcome->error().detail;
        EXPECT_EQ((*outcome)->status, 200);
    }
}

// Stands outside the fixture because the bridge has to be destroyed in the middle of the test,
// while the loop and the counter live on. It therefore needs its own ProxyVariables.
TEST(HttpBridgeShutdown, DropsTheCallbacksOfRequestsStillUnderWay) {
    ProxyVariables proxyVariables;
    HttplibServer server;
    server.server.Get("/live", [&server](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("video/mp2t", [&server](size_t, httplib::DataSink& sink) {
            std::this_thread::sleep_for(10ms);
            const std::string packet(188, 'G');
            // Returning false breaks off the stream. Until the server stops or a write fails it
            // never ends, so no request can finish before the bridge is gone.
            return !server.stopping && sink.write(packet.data(), packet.size());
        });
    });
    server.start();
    RunLoop loop;
    int called = 0;
    {
        HttpBridge bridge;
        for (int i = 0; i < 5; ++i) {
            bridge.send(get(server.url("/live")), loop, [&called](HttpOutcome) { ++called; });
        }
        // The predicate is never true, so the loop runs for the full 200 ms and gives the five
        // requests time to get under way.
        loop.runUntil([] { return false; }, 200ms);
    }
    // The bridge has been destroyed with its requests unfinished. Running the loop until it is
    // idle gives any callback still queued the chance to run, and called would then no longer be
    // 0.
    loop.runUntilIdle();
    EXPECT_EQ(called, 0);
}

} // namespace
} // namespace streamsift
