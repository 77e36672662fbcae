#include "core/net/proxy_environment.h"

#include <gtest/gtest.h>

namespace streamsift {
namespace {

struct ProxyCase {
    const char* name;
    std::map<std::string, std::string, std::less<>> variables;
    const char* scheme;
    const char* host;
    const char* expected; // empty: direct
};

TEST(ProxyEnvironment, ChoosesTheProxyOfEachScheme) {
    const std::vector<ProxyCase> cases = {
        {"nothing set", {}, "http", "a.test", ""},
        {"HTTP_PROXY for http", {{"HTTP_PROXY", "http://p:1"}}, "http", "a.test", "http://p:1"},
        {"http_proxy for http", {{"http_proxy", "http://p:2"}}, "http", "a.test", "http://p:2"},
        {"upper case wins for http", {{"HTTP_PROXY", "http://up:1"}, {"http_proxy", "http://low:1"}}, "http", "a.test",
         "http://up:1"},
        {"empty upper case gives way", {{"HTTP_PROXY", ""}, {"http_proxy", "http://low:1"}}, "http", "a.test",
         "http://low:1"},
        {"HTTP_PROXY not for https", {{"HTTP_PROXY", "http://p:1"}}, "https", "a.test", ""},
        {"HTTPS_PROXY for https", {{"HTTPS_PROXY", "http://s:1"}}, "https", "a.test", "http://s:1"},
        {"https_proxy for https", {{"https_proxy", "http://s:2"}}, "https", "a.test", "http://s:2"},
        {"upper case wins for https", {{"HTTPS_PROXY", "http://up:2"}, {"https_proxy", "http://low:2"}}, "https",
         "a.test", "http://up:2"},
        {"HTTPS_PROXY not for http", {{"HTTPS_PROXY", "http://s:1"}}, "http", "a.test", ""},
        {"ALL_PROXY for http", {{"ALL_PROXY", "socks5://all:1"}}, "http", "a.test", "socks5://all:1"},
        {"ALL_PROXY for https", {{"ALL_PROXY", "socks5://all:1"}}, "https", "a.test", "socks5://all:1"},
        {"all_proxy", {{"all_proxy", "http://all:2"}}, "https", "a.test", "http://all:2"},
        {"upper case ALL_PROXY wins", {{"ALL_PROXY", "http://up:3"}, {"all_proxy", "http://low:3"}}, "http", "a.test",
         "http://up:3"},
        {"HTTP_PROXY overrides ALL_PROXY", {{"ALL_PROXY", "http://all:1"}, {"http_proxy", "http://p:1"}}, "http",
         "a.test", "http://p:1"},
        {"HTTPS_PROXY overrides ALL_PROXY", {{"ALL_PROXY", "http://all:1"}, {"HTTPS_PROXY", "http://s:1"}}, "https",
         "a.test", "http://s:1"},
        {"REQUEST_METHOD hides HTTP_PROXY", {{"HTTP_PROXY", "http://p:1"}, {"REQUEST_METHOD", "GET"}}, "http", "a.test",
         ""},
        {"REQUEST_METHOD hides http_proxy", {{"http_proxy", "http://p:1"}, {"REQUEST_METHOD", ""}}, "http", "a.test",
         ""},
        {"REQUEST_METHOD leaves ALL_PROXY",
         {{"HTTP_PROXY", "http://p:1"}, {"ALL_PROXY", "http://all:1"}, {"REQUEST_METHOD", "GET"}}, "http", "a.test",
         "http://all:1"},
        {"REQUEST_METHOD leaves HTTPS_PROXY", {{"HTTPS_PROXY", "http://s:1"}, {"REQUEST_METHOD", "POST"}}, "https",
         "a.test", "http://s:1"},
        {"NO_PROXY names the host", {{"HTTP_PROXY", "http://p:1"}, {"NO_PROXY", "a.test"}}, "http", "a.test", ""},
        {"no_proxy names the host", {{"ALL_PROXY", "http://p:1"}, {"no_proxy", "a.test"}}, "https", "a.test", ""},
        {"NO_PROXY names another host", {{"HTTP_PROXY", "http://p:1"}, {"NO_PROXY", "b.test"}}, "http", "a.test",
         "http://p:1"},
        {"upper-case NO_PROXY wins", {{"HTTP_PROXY", "http://p:1"}, {"NO_PROXY", "b.test"}, {"no_proxy", "a.test"}},
         "http", "a.test", "http://p:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProxyEnvironment(c.variables).proxyFor(c.scheme, c.host), c.expected);
    }
}

struct NoProxyCase {
    const char* list;
    const char* host;
    bool matches;
};

TEST(NoProxyList, MatchesNamesDomainsAndAddresses) {
    const std::vector<NoProxyCase> cases = {
        {"", "a.test", false},
        {"*", "anything.test", true},
        {"a.test", "a.test", true},
        {"a.test", "A.TEST", true},
        {"A.Test", "a.test", true},
        {"a.test", "www.a.test", true},
        {".a.test", "www.a.test", true},
        {".a.test", "a.test", true},
        {"a.test", "xa.test", false},
        {"a.test", "a.test.other", false},
        {"b.test, a.test", "a.test", true},
        {" b.test ,\ta.test ", "a.test", true},
        {"b.test,,c.test", "a.test", false},
        {"localhost", "localhost", true},
        {"127.0.0.1", "127.0.0.1", true},
        {"127.0.0.1", "127.0.0.2", false},
        {"127.0.0.0/8", "127.9.9.9", true},
        {"10.0.0.0/8", "127.0.0.1", false},
        {"192.168.0.0/16", "192.168.44.1", true},
        {"0.0.0.0/0", "8.8.8.8", true},
        {"127.0.0.0/33", "127.0.0.1", false},
        {"::1", "[::1]", true},
        {"[::1]", "::1", true},
        {"fd00::/8", "[fd12::1]", true},
        {"fd00::/8", "[fe80::1]", false},
        {"127.0.0.1", "localhost", false},
        {"0.0.0.1", "1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " / " + c.host);
        EXPECT_EQ(noProxyListMatches(c.list, c.host), c.matches);
    }
}

} // namespace
} // namespace streamsift
