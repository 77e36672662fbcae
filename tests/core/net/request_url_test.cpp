#include "core/net/request_url.h"

#include <gtest/gtest.h>

namespace streamsift {
namespace {

struct ParseCase {
    const char* text;
    const char* expected; // the text handed on, or the failure's detail
    bool accepted;
};

TEST(ParseRequestUrl, AcceptsOnlyAbsoluteHttpAndHttpsAddresses) {
    const std::vector<ParseCase> cases = {
        {"http://a.test/x", "http://a.test/x", true},
        {"https://a.test:8443/live.m3u8?token=1", "https://a.test:8443/live.m3u8?token=1", true},
        {"HTTP://A.test/p/../q", "http://A.test/q", true},
        {"http://a.test/a b", "http://a.test/a%20b", true},
        {"http://[::1]:8080/p", "http://[::1]:8080/p", true},
        {"ftp://a.test/file", "url not allowed on the configured scope: ftp://a.test/file", false},
        {"FILE:///etc/passwd", "url not allowed on the configured scope: FILE:///etc/passwd", false},
        {"mailto:someone@a.test", "url not allowed on the configured scope: mailto:someone@a.test", false},
        {"a.test/x", "invalid URL: a.test/x", false},
        {"/relative/path", "invalid URL: /relative/path", false},
        {"not a url", "invalid URL: not a url", false},
        {"", "invalid URL: ", false},
        {"http://", "invalid URL: http://", false},
        {"http://a.test:99999/", "invalid URL: http://a.test:99999/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto url = parseRequestUrl(c.text);
        ASSERT_EQ(url.has_value(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(url->text, c.expected);
        } else {
            EXPECT_EQ(url.error().kind, HttpErrorKind::Network);
            EXPECT_EQ(url.error().detail, c.expected);
        }
    }
}

TEST(ParseRequestUrl, GivesSchemeAndLowerCaseHost) {
    const auto url = parseRequestUrl("HTTPS://Media.A.Test/x");
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->scheme, "https");
    EXPECT_EQ(url->host, "media.a.test");
}

struct RedirectCase {
    const char* location;
    const char* expected;
    bool accepted;
};

TEST(ResolveRedirect, ResolvesLocationsAgainstTheCurrentAddress) {
    const auto from = parseRequestUrl("http://a.test/dir/file?x=1");
    ASSERT_TRUE(from.has_value());
    const std::vector<RedirectCase> cases = {
        {"http://b.test/other", "http://b.test/other", true},
        {"/absolute", "http://a.test/absolute", true},
        {"sibling", "http://a.test/dir/sibling", true},
        {"../up?y=2", "http://a.test/up?y=2", true},
        {"?z=3", "http://a.test/dir/file?z=3", true},
        {"//c.test/p", "http://c.test/p", true},
        {"https://a.test/secure", "https://a.test/secure", true},
        {"", "http://a.test/dir/file?x=1", true},
        {"ftp://c.test/p", "url not allowed on the configured scope: ftp://c.test/p", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        const auto next = resolveRedirect(*from, c.location);
        ASSERT_EQ(next.has_value(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(next->text, c.expected);
        } else {
            EXPECT_EQ(next.error().detail, c.expected);
        }
    }
}

struct RefererCase {
    const char* from;
    const char* to;
    std::optional<std::string> expected;
};

TEST(RefererFor, NamesThePreviousAddressExceptFromHttpsToHttp) {
    const std::vector<RefererCase> cases = {
        {"http://a.test/p?q=1", "http://b.test/", "http://a.test/p?q=1"},
        {"http://a.test/p", "https://b.test/", "http://a.test/p"},
        {"https://a.test/p", "https://b.test/", "https://a.test/p"},
        {"https://a.test/p", "http://b.test/", std::nullopt},
        {"http://user:secret@a.test/p#part", "http://b.test/", "http://a.test/p"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        const auto from = parseRequestUrl(c.from);
        const auto to = parseRequestUrl(c.to);
        ASSERT_TRUE(from && to);
        EXPECT_EQ(refererFor(*from, *to), c.expected);
    }
}

} // namespace
} // namespace streamsift
