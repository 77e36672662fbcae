/*
 * Checks how JSON messages become calls, which commands have fixed answers, and how addresses are
 * sorted into app, web and other ones. parseChannelCall takes the JSON and, optionally, large
 * texts that travel beside it. Refusals come back as empty results, so the tests assert success
 * before they read a call.
 */
#include "host/app_address.h"
#include "host/channel_call.h"

#include <gtest/gtest.h>

namespace streamsift::host {
namespace {

TEST(ParseChannelCall, ReadsCommandAndArguments) {
    const auto call = parseChannelCall(R"({"command":"is_window_open","args":{"label":"watch"}})");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->command, "is_window_open");
    EXPECT_EQ(call->args, nlohmann::json({{"label", "watch"}}));
    // Missing and null arguments both become an empty object, so whoever reads them finds an
    // object either way.
    for (const char* text : {R"({"command":"now_mod"})", R"({"command":"now_mod","args":null})"}) {
        const auto bare = parseChannelCall(text);
        ASSERT_TRUE(bare) << text;
        EXPECT_EQ(bare->args, nlohmann::json::object()) << text;
    }
}

TEST(ParseChannelCall, RefusesWhatIsNotACall) {
    // These are, in order: empty text, text that is not JSON, an array, a missing command, a
    // command that is not a string, and JSON that is cut off.
    for (const char* text : {"", "now_mod", "[]", R"({"args":{}})", R"({"command":7})", "{\"command\":"}) {
        EXPECT_FALSE(parseChannelCall(text)) << text;
    }
}

// Names in "large" pair with the texts by position: "text" gets the first and "other" the second,
// here empty. Existing arguments such as "keep" stay, and the object is created when the message
// has none.
TEST(ParseChannelCall, PutsLargeTextsBesideTheJsonIntoTheArgumentsTheyName) {
    const auto call = parseChannelCall(R"({"command":"ctx.loadInput","args":{"keep":1},"large":["text","other"]})",
                                       {"#EXTM3U\n\"quoted\"", ""});
    ASSERT_TRUE(call);
    EXPECT_EQ(call->args, nlohmann::json({{"keep", 1}, {"text", "#EXTM3U\n\"quoted\""}, {"other", ""}}));
    const auto noArgs = parseChannelCall(R"({"command":"ctx.loadInput","large":["text"]})", {"t"});
    ASSERT_TRUE(noArgs);
    EXPECT_EQ(noArgs->args, nlohmann::json({{"text", "t"}}));

    struct Case {
        const char* text;
        std::vector<std::string> large;
    };
    // Each row breaks one rule: a text without a name, two names for one text, names that are not
    // in an array, a name that is not a string, and arguments that are an array and cannot hold
    // named values.
    for (const auto& [text, large] : {
             Case{R"({"command":"c","args":{}})", {"unnamed"}},
             Case{R"({"command":"c","large":["a","b"]})", {"only one"}},
             Case{R"({"command":"c","large":"a"})", {"a"}},
             Case{R"({"command":"c","large":[7]})", {"a"}},
             Case{R"({"command":"c","args":[1],"large":["a"]})", {"a"}},
         }) {
        EXPECT_FALSE(parseChannelCall(text, large)) << text;
    }
}

TEST(FixedCommands, AnswerOnlyTheirExactNames) {
    EXPECT_EQ(fixedCommandAnswer("now_mod"), 1);
    // Zero is a real answer; an unknown command is marked by nullopt instead.
    EXPECT_EQ(fixedCommandAnswer("now_system"), 0);
    for (const char* other : {"now_mods", "NOW_MOD", "now_mod ", "now_syste", "", "ctx.now_mod"}) {
        EXPECT_EQ(fixedCommandAnswer(other), std::nullopt) << other;
    }
    EXPECT_EQ(commandNotFound("NOW_MOD"), "command NOW_MOD not found");
}

// The scheme is compared without regard to case but as a whole, so "streamsiftx" and "httpx" do
// not pass as longer forms of known ones.
TEST(AppAddress, TellsAppWebAndOtherAddressesApart) {
    EXPECT_TRUE(isAppAddress("streamsift://localhost/"));
    EXPECT_TRUE(isAppAddress("StreamSift://localhost/detail"));
    EXPECT_FALSE(isAppAddress("streamsiftx://localhost/"));
    EXPECT_FALSE(isAppAddress("http://localhost/"));
    EXPECT_FALSE(isAppAddress("about:blank"));
    EXPECT_TRUE(isWebAddress("https://example.org/"));
    EXPECT_TRUE(isWebAddress("HTTP://example.org/"));
    EXPECT_FALSE(isWebAddress("ftp://example.org/"));
    EXPECT_FALSE(isWebAddress("httpx://example.org/"));
}

// A path with one leading slash is put behind the app's origin, and a full app address passes
// unchanged. Two leading slashes are refused, since in a URL they introduce a host.
TEST(AppAddress, WindowsOnlyOpenInterfacePaths) {
    EXPECT_EQ(appAddressOf("/watch/single?platform=Linux&url=http%3A%2F%2Fa").value(),
              "streamsift://localhost/watch/single?platform=Linux&url=http%3A%2F%2Fa");
    EXPECT_EQ(appAddressOf("streamsift://localhost/detail").value(), "streamsift://localhost/detail");
    for (const char* outside : {"http://127.0.0.1/", "//127.0.0.1/x", "watch/single", ""}) {
        EXPECT_FALSE(appAddressOf(outside)) << outside;
    }
}

} // namespace
} // namespace streamsift::host
