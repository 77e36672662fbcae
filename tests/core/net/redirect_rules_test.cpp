#include "core/net/redirect_rules.h"

#include <gtest/gtest.h>

namespace streamsift {
namespace {

struct FollowUpCase {
    int status;
    const char* method;
    const char* expectedMethod;
    bool keepsBody;
};

HttpRequest postWithBody(const char* method) {
    HttpRequest request;
    request.method = method;
    request.url = "http://a.test/form";
    request.headers = {
        {"Accept", "application/json"}, {"Content-Type", "application/json"}, {"Referer", "http://x.test/"}};
    if (std::string_view(method) != "GET" && std::string_view(method) != "HEAD") {
        request.body = std::string(R"({"a":1})");
    }
    return request;
}

TEST(FollowUpRequest, ChangesMethodAndBodyByStatus) {
    const std::vector<FollowUpCase> cases = {
        {301, "GET", "GET", false},   {302, "GET", "GET", false},   {303, "GET", "GET", false},
        {307, "GET", "GET", true},    {308, "GET", "GET", true},    {301, "HEAD", "HEAD", false},
        {302, "HEAD", "HEAD", false}, {303, "HEAD", "HEAD", false}, {307, "HEAD", "HEAD", true},
        {308, "HEAD", "HEAD", true},  {301, "POST", "GET", false},  {302, "POST", "GET", false},
        {303, "POST", "GET", false},  {307, "POST", "POST", true},  {308, "POST", "POST", true},
        {303, "DELETE", "GET", false}, {307, "PUT", "PUT", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.method);
        const HttpRequest previous = postWithBody(c.method);
        const HttpRequest next = followUpRequest(previous, c.status, "http://b.test/next", "http://a.test/form");
        EXPECT_EQ(next.method, c.expectedMethod);
        EXPECT_EQ(next.url, "http://b.test/next");
        EXPECT_EQ(next.timeout, previous.timeout);
        if (c.keepsBody) {
            EXPECT_EQ(std::get<std::string>(next.body), std::get<std::string>(previous.body));
        } else {
            EXPECT_EQ(std::get<std::string>(next.body), "");
        }
        const bool hadBody = !std::get<std::string>(previous.body).empty();
        std::vector<std::pair<std::string, std::string>> expectedHeaders = {{"Accept", "application/json"}};
        if (c.keepsBody || !hadBody) {
            expectedHeaders.emplace_back("Content-Type", "application/json");
        }
        expectedHeaders.emplace_back("Referer", "http://a.test/form");
        EXPECT_EQ(next.headers, expectedHeaders);
    }
}

TEST(FollowUpRequest, DropsTheCallersRefererWhenNoneMayBeSent) {
    const HttpRequest next = followUpRequest(postWithBody("GET"), 302, "http://b.test/", std::nullopt);
    const std::vector<std::pair<std::string, std::string>> expected = {{"Accept", "application/json"},
                                                                       {"Content-Type", "application/json"}};
    EXPECT_EQ(next.headers, expected);
}

TEST(FollowUpRequest, DropsAFormBodyAfter303) {
    HttpRequest upload;
    upload.method = "POST";
    upload.body = FormBody{{"file", "content", "list.m3u", ""}};
    EXPECT_EQ(std::get<std::string>(followUpRequest(upload, 303, "http://b.test/", std::nullopt).body), "");
    EXPECT_EQ(std::get<FormBody>(followUpRequest(upload, 307, "http://b.test/", std::nullopt).body).size(), 1U);
}

TEST(IsRedirectStatus, FollowsOnlyTheFiveRedirectCodes) {
    for (int status = 100; status < 600; ++status) {
        const bool followed = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
        EXPECT_EQ(isRedirectStatus(status), followed) << status;
    }
}

} // namespace
} // namespace streamsift
