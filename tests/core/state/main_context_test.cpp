/*
 * Exercises MainContext with two fixtures. The first uses a client that fails the test on any
 * request and covers loading, filtering, editing, exporting and the patches sent to the page. The
 * second checks links through HttpBridge against a loopback server whose held links the test
 * releases. Calls on the context are made from the test's own thread, while answers from the host
 * and the network come in as work on the run loop, so a test has to run that loop before it can
 * see them. Each call builds on the text and rows left by the calls before it.
 */
#include "core/net/http_bridge.h"
#include "core/run_loop.h"
#include "core/state/main_context.h"
#include "core/state/settings.h"
#include "support/loopback_servers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace streamsift {
namespace {

using ::testing::ElementsAre;
using Json = nlohmann::json;

// Answers the host questions at once and records what MainContext asked for.
class FakeHost final : public HostServices {
public:
    explicit FakeHost(Executor& executor) : executor_(executor) {}

    // Answers go through the executor and not back inside the call, so MainContext sees them only
    // once the loop runs.
    void osType(Answer<std::string> answer) override { post([answer] { answer("Linux"); }); }
    void runMode(Answer<int> answer) override { post([answer] { answer(1); }); }
    void downloadsDir(Answer<std::string> answer) override {
        // The folder is copied when the question is asked, so a later change to the member does
        // not alter an answer already under way.
        post([answer, dir = downloads] { answer(dir); });
    }
    void saveDialog(std::string defaultPath, std::vector<FileFilter> filters,
                    Answer<std::optional<std::string>> answer) override {
        dialogDefaultPath = defaultPath;
        dialogFilters = filters;
        post([answer, choice = dialogChoice] { answer(choice); });
    }
    void writeTextFile(std::string path, std::string text, Answer<std::monostate> answer) override {
        // Nothing reaches the disk. The text is kept under its path, and a second write to the
        // same path replaces the first.
        written[path] = text;
        post([answer] { answer(std::monostate{}); });
    }

    std::string downloads = "/home/user/Downloads/";
    // Left empty, this stands for a dialog the user cancelled.
    std::optional<std::string> dialogChoice;
    std::string dialogDefaultPath;
    std::vector<FileFilter> dialogFilters;
    std::map<std::string, std::string> written;

private:
    void post(std::function<void()> work) { executor_.post(std::move(work)); }
    Executor& executor_;
};

// A client for tests that must not touch the network.
class NoNetwork final : public HttpClient {
public:
    // The callback is dropped without an answer; the request itself is already the failure.
    void send(HttpRequest request, Executor&, HttpCallback) override {
        ADD_FAILURE() << "unexpected request to " << request.url;
    }
};

// Five entries, the third of which repeats the link of the first, so a load gives rows 1, 2, 4 and
// 5. The numeric group, the parentheses in the first name, the language attribute and the option
// line each feed a rule tested below.
const char* const kPlaylist =
    "#EXTM3U\n"
    "#EXTINF:-1 tvg-id=\"c1\" tvg-language=\"Chinese\" tvg-country=\"CN\" group-title=\"News\",CCTV-1 (HD) General\n"
    "#EXTVLCOPT:http-user-agent=x\n"
    "http://a/1\n"
    "#EXTINF:-1 group-title=\"Sports\",ESPN\n"
    "http://a/2\n"
    "#EXTINF:-1 group-title=\"News\",Repeat of one\n"
    "http://a/1\n"
    "#EXTINF:-1 group-title=\"2024\",World News\n"
    "http://a/4\n"
    "#EXTINF:-1 group-title=\"Sports\",CCTV-5 Sports\n"
    "http://a/5\n";

std::vector<long> indexesOf(const std::vector<M3uBaseObject>& rows) {
    std::vector<long> out;
    for (const auto& row : rows) {
        out.push_back(row.index);
    }
    return out;
}

std::vector<std::string> namesOf(const std::vector<M3uBaseObject>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) {
        out.push_back(row.name);
    }
    return out;
}

struct MainContextTest : ::testing::Test {
    // The listener is in place before a test does anything, so the list holds the patches of the
    // whole test in order.
    MainContextTest() {
        ctx.setPatchListener([this](const std::string& patch) { patches.push_back(Json::parse(patch)); });
    }
    // A failed ASSERT leaves only this helper and not the test that called it.
    void load(const char* text = kPlaylist) { ASSERT_TRUE(ctx.changeOriginalM3uBody(text)); }
    // Sets the mark of every group and not just the named ones, so an empty list clears the
    // selection. A name that matches no group is ignored.
    void selectGroups(std::initializer_list<const char*> names) {
        auto groups = ctx.uGroups();
        for (auto& g : groups) {
            g.checked = std::find_if(names.begin(), names.end(), [&](const char* n) { return g.key == n; }) != names.end();
        }
        ctx.setUGroups(groups);
    }

    // ctx holds on to the loop, the client and the host, so it is declared after them: it is built
    // later and destroyed earlier than all three.
    RunLoop loop;
    NoNetwork http;
    FakeHost host{loop};
    MainContext ctx{loop, http, host};
    std::vector<Json> patches;
};

TEST_F(MainContextTest, LoadKeepsFirstOfRepeatedLinksAndListsGroupsInOrderOfAppearance) {
    load();
    // Index 3 belonged to the repeated link and is not given to another row, so after a load an
    // index is the position of the entry in the text.
    EXPECT_THAT(indexesOf(ctx.showM3uBody()), ElementsAre(1, 2, 4, 5));
    std::vector<std::string> keys;
    for (const auto& g : ctx.uGroups()) {
        keys.push_back(g.key);
        EXPECT_FALSE(g.checked);
    }
    EXPECT_THAT(keys, ElementsAre("News", "Sports", "2024"));
    EXPECT_EQ(ctx.originalM3uBody(), kPlaylist);
}

TEST_F(MainContextTest, AFailedLoadEmptiesTheTableAndKeepsTheRejectedText) {
    load();
    // A header alone holds no channel. The rejected text becomes the current text all the same,
    // which is why the filter below fails on it too.
    auto outcome = ctx.changeOriginalM3uBody("#EXTM3U");
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error(), "未成功解析到数据，请检查输入");
    EXPECT_TRUE(ctx.showM3uBody().empty());
    EXPECT_EQ(ctx.originalM3uBody(), "#EXTM3U");
    EXPECT_FALSE(ctx.filterM3u({})) << "a filter of text without channels fails too";
}

TEST_F(MainContextTest, FilterCombinesKeywordsGroupsAndClassesAndRenumbers) {
    load();
    // One matching keyword is enough, and case does not matter: "CCTV" finds two names and "news"
    // finds World News. Unlike a load, the filter numbers its result from 1 without gaps.
    ASSERT_TRUE(ctx.filterM3u({"CCTV", "news"}));
    EXPECT_THAT(namesOf(ctx.showM3uBody()), ElementsAre("CCTV-1 (HD) General", "World News", "CCTV-5 Sports"));
    EXPECT_THAT(indexesOf(ctx.showM3uBody()), ElementsAre(1, 2, 3));

    selectGroups({"Sports"});
    // Groups narrow the keyword hits. Of the three rows above only CCTV-5 Sports is in the
    // selected group, and ESPN, which is in it too, matches no keyword.
    ASSERT_TRUE(ctx.filterM3u({"CCTV", "news"}));
    EXPECT_THAT(namesOf(ctx.showM3uBody()), ElementsAre("CCTV-5 Sports"));

    // A keyword found only inside the parentheses does not match.
    selectGroups({});
    // Finding nothing is a success with an empty table; only text without channels is an error.
    ASSERT_TRUE(ctx.filterM3u({"hd"}));
    EXPECT_TRUE(ctx.showM3uBody().empty());

    // Rows without a class pass whatever class is selected.
    ctx.changeVideoResolution({{"高清720P", "HD", true}});
    ASSERT_TRUE(ctx.filterM3u({}));
    EXPECT_EQ(ctx.showM3uBody().size(), 4u);
    // The selected class counts as a criterion, so the rows are renumbered 1 to 4 although all of
    // them pass. With no criterion at all the next test gets 1, 2, 4 and 5.
    EXPECT_THAT(indexesOf(ctx.showM3uBody()), ElementsAre(1, 2, 3, 4));
}

TEST_F(MainContextTest, FilterWithoutCriteriaGivesParsedRowsBackUnselectedWithDeletedRowsRestored) {
    load();
    ctx.onSelectedOrNotAll(1);
    ctx.deleteShowM3uRow(2);
    EXPECT_THAT(indexesOf(ctx.showM3uBody()), ElementsAre(1, 4, 5));
    // The filter works from the parsed entries and not from the visible table, so row 2 returns
    // and the marks are lost.
    ASSERT_TRUE(ctx.filterM3u({}));
    EXPECT_THAT(indexesOf(ctx.showM3uBody()), ElementsAre(1, 2, 4, 5));
    for (const auto& row : ctx.showM3uBody()) {
        EXPECT_FALSE(row.checked);
    }
}

TEST_F(MainContextTest, SelectionOperations) {
    load();
    ctx.onSelectedRow(4);
    ctx.onSelectedRow(99); // not in the table: nothing changes
    // Row 4 stands at position 2, because the indexes in the table are 1, 2, 4 and 5.
    EXPECT_TRUE(ctx.showM3uBody()[2].checked);
    ctx.onSelectedRow(4);
    EXPECT_FALSE(ctx.showM3uBody()[2].checked);
    ctx.onSelectedOrNotAll(1);
    EXPECT_TRUE(std::all_of(ctx.showM3uBody().begin(), ctx.showM3uBody().end(), [](auto& r) { return r.checked; }));
    // This query also replaces the selection. No row has status 1 yet, so the list is empty and
    // the marks set just before are gone.
    EXPECT_TRUE(ctx.getAvailableOrNotAvailableIndex(1).empty());
    EXPECT_TRUE(std::none_of(ctx.showM3uBody().begin(), ctx.showM3uBody().end(), [](auto& r) { return r.checked; }));
}

TEST_F(MainContextTest, EditRewritesThePlaylistTextAndAddsTheNewGroup) {
    load();
    RowChange change;
    change.groupTitle = "New";
    // An edit writes the whole text anew from the parsed entries. Option lines, the language
    // attribute and the repeated link therefore vanish from entries the edit did not name.
    ASSERT_TRUE(ctx.updateDataByIndex({4}, change));
    EXPECT_EQ(ctx.uGroups().back().key, "New");
    EXPECT_FALSE(ctx.uGroups().back().checked);
    EXPECT_EQ(ctx.showM3uBody()[2].groupTitle, "New");
    const std::string& text = ctx.originalM3uBody();
    EXPECT_EQ(text.find("tvg-language"), std::string::npos);
    EXPECT_EQ(text.find("#EXTVLCOPT"), std::string::npos);
    EXPECT_EQ(text.find("Repeat of one"), std::string::npos) << "the repeated link is gone from the text";
    EXPECT_NE(text.find("group-title=\"New\",World News\nhttp://a/4\n"), std::string::npos);

    const auto groups = ctx.uGroups();
    // A name already in the list must change nothing, neither the order nor the marks.
    ctx.addGroupName("News");
    EXPECT_EQ(ctx.uGroups(), groups);
}

TEST_F(MainContextTest, AnEditOfTextWithoutChannelsStillAddsItsGroupBeforeFailing) {
    load();
    ASSERT_FALSE(ctx.changeOriginalM3uBody("#EXTM3U"));
    RowChange change;
    change.groupTitle = "Fresh";
    // The edit parses the current text, which is the rejected one, and fails there. Its group has
    // been added by then and stays.
    const auto outcome = ctx.updateDataByIndex({1}, change);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error(), "未成功解析到数据，请检查输入");
    EXPECT_EQ(ctx.uGroups().back(), (GroupEntry{"Fresh", false}));
    EXPECT_EQ(ctx.originalM3uBody(), "#EXTM3U") << "the text is not rewritten";
}

TEST_F(MainContextTest, AnEditAfterARenumberingFilterReachesTheChannelTheUserEdited) {
    load();
    ASSERT_TRUE(ctx.filterM3u({"cctv-5"}));
    ASSERT_EQ(ctx.showM3uBody().size(), 1u);
    ASSERT_EQ(ctx.showM3uBody()[0].index, 1); // renumbered; entry 1 of the text is CCTV-1
    RowChange change;
    change.name = "CCTV-5 Renamed";
    // Index 1 now means the first visible row, so the edit has to be traced back to entry 5 of the
    // text. Taking the index as a position in the text would rename CCTV-1, which the second check
    // below rules out.
    ASSERT_TRUE(ctx.updateDataByIndex({1}, change));
    EXPECT_NE(ctx.originalM3uBody().find(",CCTV-5 Renamed\nhttp://a/5"), std::string::npos);
    EXPECT_NE(ctx.originalM3uBody().find(",CCTV-1 (HD) General\nhttp://a/1"), std::string::npos);

    // A second edit after the text was rewritten still finds the same entry.
    change.name = "CCTV-5 Again";
    // The rewrite dropped the repeated link, so the channel that was entry 5 is now the fourth in
    // the text. The row has to follow that shift, or this edit would miss it.
    ASSERT_TRUE(ctx.updateDataByIndex({1}, change));
    EXPECT_NE(ctx.originalM3uBody().find(",CCTV-5 Again\nhttp://a/5"), std::string::npos);
    ASSERT_TRUE(ctx.filterM3u({}));
    EXPECT_THAT(namesOf(ctx.showM3uBody()),
                ElementsAre("CCTV-1 (HD) General", "ESPN", "World News", "CCTV-5 Again"));
}

TEST_F(MainContextTest, ExportTakesTheSelectedRowsInTheChosenOrder) {
    load();
    ctx.onSelectedRow(5);
    ctx.onSelectedRow(1);
    ctx.onExportValidM3uData();
    EXPECT_THAT(indexesOf(ctx.exportData()), ElementsAre(1, 5)); // table order
    // An explicit list of indexes overrides the table order, and the text built afterwards follows
    // it.
    ctx.onChangeExportDataByIndexes({5, 1});
    ctx.onChangeExportStr();
    // Entries are composed anew: a missing id or logo is written as an empty attribute, while
    // language and country are left out.
    EXPECT_EQ(ctx.exportDataStr(),
              "#EXTM3U\n"
              "#EXTINF:-1 tvg-id=\"\" tvg-logo=\"\" group-title=\"Sports\",CCTV-5 Sports\nhttp://a/5\n"
              "#EXTINF:-1 tvg-id=\"c1\" tvg-logo=\"\" group-title=\"News\",CCTV-1 (HD) General\nhttp://a/1\n");
    // This puts the playlist text itself in place of the export. No edit has rewritten it, so it
    // is still exactly what was loaded.
    ctx.changeDialogBodyData();
    EXPECT_EQ(ctx.exportDataStr(), kPlaylist);
}

TEST_F(MainContextTest, SaveFileProposesATimestampedNameInDownloadsAndWritesOnlyWhenConfirmed) {
    bool done = false;
    ctx.clientSaveFile("text", "m3u", [&] { done = true; });
    // The folder and the dialog answer arrive through the loop. The callback has to run after a
    // cancelled dialog too, or this wait would not end as it should.
    loop.runUntil([&] { return done; });
    // The digits differ from run to run, so only their number is checked.
    EXPECT_THAT(host.dialogDefaultPath, ::testing::MatchesRegex("/home/user/Downloads/streamsift-file-[0-9]{13}\\.m3u"));
    ASSERT_EQ(host.dialogFilters.size(), 1u);
    EXPECT_EQ(host.dialogFilters[0].name, host.dialogDefaultPath);
    EXPECT_THAT(host.dialogFilters[0].extensions, ElementsAre("m3u"));
    EXPECT_TRUE(host.written.empty()) << "cancelled: nothing written";

    // The chosen path differs from the proposal in folder and name, which shows that the text is
    // written where the dialog says.
    host.dialogChoice = "/tmp/elsewhere/chosen.csv";
    load();
    ctx.onSelectedRow(2);
    ctx.onExportValidM3uData();
    ctx.onChangeExportStr();
    done = false;
    ASSERT_TRUE(ctx.saveExport("csv", [&] { done = true; }));
    loop.runUntil([&] { return done; });
    // Lines are joined without a newline at the end. ESPN has no logo, so its line ends in a
    // comma.
    EXPECT_EQ(host.written["/tmp/elsewhere/chosen.csv"], "名称,链接,分组,台标\nESPN,http://a/2,Sports,");
}

TEST_F(MainContextTest, PatchesCarryOnlyWhatChanged) {
    load();
    ASSERT_FALSE(patches.empty());
    // This reference is good only until the next patch, because adding to the vector may move its
    // elements. It is not used after the selection below.
    const Json& loaded = patches.back();
    ASSERT_TRUE(loaded["showM3uBody"].contains("replace"));
    EXPECT_EQ(loaded["showM3uBody"]["replace"].size(), 4u);
    EXPECT_FALSE(loaded["showM3uBody"]["replace"][0].contains("raw"));

    const long before = patches.back()["version"].get<long>();
    ctx.onSelectedRow(2);
    // One operation sends one patch with the next version. A change of selection touches a single
    // row, so the patch has no fields and names only that row.
    EXPECT_EQ(patches.back()["version"].get<long>(), before + 1);
    EXPECT_TRUE(patches.back()["fields"].empty());
    ASSERT_EQ(patches.back()["showM3uBody"]["update"].size(), 1u);
    EXPECT_EQ(patches.back()["showM3uBody"]["update"][0]["index"], 2);
    EXPECT_EQ(patches.back()["showM3uBody"]["update"][0]["checked"], true);

    ctx.deleteShowM3uRows({2, 5});
    EXPECT_EQ(patches.back()["showM3uBody"]["remove"], Json::parse("[2,5]"));

    const std::size_t count = patches.size();
    // Without a patch the version does not move either, so the page sees no gap in the numbering.
    ctx.onSelectedRow(99);
    EXPECT_EQ(patches.size(), count) << "nothing changed, nothing sent";

    // A snapshot repeats the current version instead of taking a new one. It gives the rows as a
    // full replacement; 1 and 4 are left after the deletion.
    const Json snapshot = Json::parse(ctx.snapshotJson());
    EXPECT_EQ(snapshot["version"], patches.back()["version"]);
    EXPECT_EQ(snapshot["fields"]["headerHeight"], 145);
    EXPECT_EQ(snapshot["showM3uBody"]["replace"].size(), 2u);
    EXPECT_EQ(snapshot["fields"]["languageList"][1]["name"], "中文");
}

// The page's copy of the rows, kept from the patches as the page keeps it.
struct PageRows {
    std::vector<Json> rows;
    long version = 0;
    // How many rows the page has still to fetch, as told by the latest replacement or append.
    long rest = 0;

    // Applies one patch. The kinds of row change exclude one another and are tried in the order
    // replace, append, update, remove; fields are ignored here.
    void apply(const Json& patch) {
        EXPECT_EQ(patch["version"].get<long>(), version + 1) << "patches arrive in order, none lost";
        version = patch["version"].get<long>();
        if (!patch.contains("showM3uBody")) {
            return;
        }
        const Json& change = patch["showM3uBody"];
        // Only these two kinds set the remainder, and one without the key means that nothing is
        // left. An update or a removal must leave the count as it was.
        if (change.contains("replace") || change.contains("append")) {
            rest = change.value("rest", 0L);
        }
        if (change.contains("replace")) {
            rows = change["replace"].get<std::vector<Json>>();
        } else if (change.contains("append")) {
            for (const auto& row : change["append"]) {
                rows.push_back(row);
            }
        } else if (change.contains("update")) {
            for (const auto& row : change["update"]) {
                // Rows are matched by their index member and not by position, since deletions
                // leave gaps.
                auto found = std::ranges::find_if(rows, [&](const Json& r) { return r["index"] == row["index"]; });
                ASSERT_NE(found, rows.end()) << "an update names only rows the page has";
                *found = row;
            }
        } else {
            // Whatever is left must be a removal, because nlohmann's operator[] on a const object
            // requires the key to exist. An index the page does not hold is passed over without
            // harm.
            for (const auto& index : change["remove"]) {
                std::erase_if(rows, [&](const Json& r) { return r["index"] == index; });
            }
        }
    }
};

// Each link is different, so no row is lost as a repeat, and the channels are spread over the
// groups G0 to G2.
std::string numberedPlaylist(std::size_t channels) {
    std::string text = "#EXTM3U\n";
    for (std::size_t i = 1; i <= channels; ++i) {
        text += "#EXTINF:-1 group-title=\"G" + std::to_string(i % 3) + "\",Channel " + std::to_string(i) +
                "\nhttp://example.com/" + std::to_string(i) + ".m3u8\n";
    }
    return text;
}

TEST_F(MainContextTest, ALongListReachesThePageInPartsThatStayTrueToEveryChangeMeanwhile) {
    // One first part, two full appends and 37 rows more, so three requests must bring in the rest
    // whatever the two constants are.
    const std::size_t total = MainContext::firstRowsSent + 2 * MainContext::rowsPerAppend + 37;
    ASSERT_TRUE(ctx.changeOriginalM3uBody(numberedPlaylist(total)));
    PageRows page;
    for (const auto& patch : patches) {
        page.apply(patch);
    }
    ASSERT_EQ(page.rows.size(), MainContext::firstRowsSent) << "the first part comes with the change";

    // Meanwhile: a row not yet sent is selected, a sent and an unsent row are deleted.
    std::size_t seen = patches.size();
    // This row and the last one, deleted below, both lie beyond the first part, so the page must
    // not receive an update for them.
    const long unsent = static_cast<long>(total) - 3;
    ctx.onSelectedRow(unsent);
    ctx.deleteShowM3uRows({2, static_cast<long>(total)});
    ctx.onSelectedRow(1);
    for (; seen < patches.size(); ++seen) {
        page.apply(patches[seen]);
    }
    // The count still dates from the load: the deletion of an unsent row has not lowered it, since
    // neither updates nor removals carry it.
    EXPECT_EQ(page.rest, static_cast<long>(total - MainContext::firstRowsSent));
    int asked = 0;
    // The limit of ten stops the test if the remainder never reaches zero.
    while (page.rest > 0 && asked++ < 10) {
        ctx.moreRows();
        for (; seen < patches.size(); ++seen) {
            page.apply(patches[seen]);
        }
    }
    EXPECT_EQ(asked, 3) << "two parts of 5 000 and the last one";
    // Comparing index and mark in sequence is enough to show a row that was lost, doubled,
    // misplaced or sent with an outdated mark.
    std::vector<Json> expected;
    for (const auto& row : ctx.showM3uBody()) {
        expected.push_back({{"index", row.index}, {"checked", row.checked}});
    }
    std::vector<Json> got;
    for (const auto& row : page.rows) {
        got.push_back({{"index", row["index"]}, {"checked", row["checked"]}});
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(got.size(), total - 2);

    // A filter while parts are under way starts over, even when the page
    // asked for more of the old list: it gets the next part of the new one.
    ctx.onSelectedOrNotAll(0);
    ASSERT_TRUE(ctx.changeOriginalM3uBody(numberedPlaylist(total)));
    // This matches each channel whose number begins with 1, such as 1, 10 and 1999, so the
    // filtered list is still over a thousand rows long.
    ASSERT_TRUE(ctx.filterM3u({"channel 1"}));
    ctx.moreRows();
    for (; seen < patches.size(); ++seen) {
        page.apply(patches[seen]);
    }
    while (page.rest > 0) {
        ctx.moreRows();
        for (; seen < patches.size(); ++seen) {
            page.apply(patches[seen]);
        }
    }
    ASSERT_EQ(page.rows.size(), ctx.showM3uBody().size());
    for (std::size_t i = 0; i < page.rows.size(); ++i) {
        EXPECT_EQ(page.rows[i]["name"], ctx.showM3uBody()[i].name);
    }

    // A snapshot carries every row, so nothing is appended after it.
    ASSERT_TRUE(ctx.filterM3u({}));
    const Json snapshot = Json::parse(ctx.snapshotJson());
    EXPECT_EQ(snapshot["showM3uBody"]["replace"].size(), total);
    EXPECT_FALSE(snapshot["showM3uBody"].contains("rest"));
    seen = patches.size();
    // With nothing owed to the page, asking for more must not produce even an empty patch.
    ctx.moreRows();
    EXPECT_EQ(patches.size(), seen);
}

TEST_F(MainContextTest, ChannelRunsOperationsByNameAndReportsFailures) {
    std::vector<std::expected<std::string, std::string>> replies;
    auto reply = [&](std::expected<std::string, std::string> r) { replies.push_back(std::move(r)); };
    // Arguments go in as a JSON object with named members, and results come back as JSON text. An
    // operation without a result answers "null".
    ctx.invoke("changeOriginalM3uBody", Json{{"text", kPlaylist}}, reply);
    // No row has been checked, so status 0 matches all four.
    ctx.invoke("getAvailableOrNotAvailableIndex", Json{{"status", 0}}, reply);
    ctx.invoke("changeOriginalM3uBody", Json{{"text", ""}}, reply);
    // An argument of the wrong type has to come back as an error reply that names the operation,
    // not as an exception out of invoke.
    ctx.invoke("filterM3u", Json{{"keywords", 5}}, reply);
    ctx.invoke("noSuchThing", Json::object(), reply);
    // The loop has not been run, so these operations must reply before invoke returns. The test
    // stops here on a shortfall because the checks below index the replies.
    ASSERT_EQ(replies.size(), 5u);
    EXPECT_EQ(replies[0].value(), "null");
    EXPECT_EQ(replies[1].value(), "[1,2,4,5]");
    EXPECT_EQ(replies[2].error(), "未成功解析到数据，请检查输入");
    EXPECT_THAT(replies[3].error(), ::testing::StartsWith("invalid arguments of ctx.filterM3u"));
    EXPECT_FALSE(replies[4]);
}

TEST(MainContextOperations, AreKnownByTheirExactNames) {
    // Names are compared exactly: a different case, a trailing blank or the prefix "ctx." makes
    // one unknown, although error messages use that prefix.
    const std::pair<const char*, bool> cases[] = {
        {"filterM3u", true},        {"snapshot", true},   {"saveExport", true}, {"clientSaveFile", true},
        {"onChangeExportData", true}, {"filterm3u", false}, {"filterM3u ", false}, {"ctx.filterM3u", false},
        {"noSuchThing", false},     {"", false},
    };
    for (const auto& [name, known] : cases) {
        EXPECT_EQ(MainContext::hasOperation(name), known) << name;
    }
}

TEST_F(MainContextTest, StartUpAppliesStoredSettingsAndRecordsTheHostsAnswers) {
    // The stored settings take effect within the call, so the language can be read at once. The
    // platform and the run mode are asked of the host and need the loop.
    ctx.startUp(R"({"httpRequestTimeout":500,"customLink":[],"concurrent":4,"language":"zh","privateHost":"","playerSource":"video/mp2t"})");
    EXPECT_EQ(ctx.language(), "zh");
    loop.runUntil([&] { return ctx.nowMod() == 1 && !ctx.nowPlatform().empty(); });
    EXPECT_EQ(ctx.nowMod(), 1);
    EXPECT_EQ(ctx.nowPlatform(), "Linux");

    MainContext fresh{loop, http, host};
    // Damaged text leaves this second context with the default language.
    fresh.startUp("{");
    EXPECT_EQ(fresh.language(), "en");
}

// ---- The check run against a real server -----------------------------------

// A loopback server whose /hold/ links wait until the test opens the gate, so
// a test knows which batch is in flight.
class LinkServer {
public:
    // The handlers run on the server's threads, so the counters and the list of paths are guarded
    // by mutex_. The condition variable signals both ways: to the test that a request has come in,
    // and to the handlers that the gate is open.
    LinkServer() {
        auto& server = http_.server;
        server.Get("/ok/.*", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
        server.Get("/missing/.*", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        server.Get("/moved/.*", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok/target"); });
        server.Get("/endless/.*", [this](const httplib::Request&, httplib::Response& res) {
            // Sends eight bytes every 20 ms without ever completing, so only the client's time
            // limit can end the request. Returning false, on shutdown or a failed write, stops the
            // transfer.
            res.set_chunked_content_provider("video/mp2t", [this](size_t, httplib::DataSink& sink) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return !http_.stopping && sink.write("xxxxxxxx", 8);
            });
        });
        server.Get("/hold/.*", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            ++inFlight_;
            maxInFlight_ = std::max(maxInFlight_, inFlight_);
            requested_.push_back(req.path);
            changed_.notify_all();
            // released_ counts permits. Each request takes one, and permits given before a request
            // arrives are kept for it, so a test may release first and let the links come later.
            changed_.wait(lock, [this] { return released_ > 0 || stopping_; });
            if (released_ > 0) {
                --released_;
            }
            // Counted down before the answer leaves, so a batch that starts after this answer
            // cannot overlap with it in the maximum.
            --inFlight_;
            res.set_content("ok", "text/plain");
        });
        http_.start();
    }
    ~LinkServer() {
        {
            // Handlers still waiting at the gate have to be let go before the server is stopped,
            // or their threads could not finish. The flag is set under the lock so that none of
            // them misses the change.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        http_.stop();
    }
    std::string url(const std::string& path) const { return http_.url(path); }
    void waitForInFlight(int count) {
        std::unique_lock lock(mutex_);
        // The wait returns after ten seconds even if the count was not reached. A missing request
        // then shows in the later checks of the test instead of hanging it.
        changed_.wait_for(lock, std::chrono::seconds(10), [&] { return inFlight_ >= count; });
    }
    void release(int count) {
        std::lock_guard lock(mutex_);
        released_ += count;
        changed_.notify_all();
    }
    int maxInFlight() {
        std::lock_guard lock(mutex_);
        return maxInFlight_;
    }
    // Returns a copy, since server threads may add to the list as soon as the lock is gone.
    std::vector<std::string> requested() {
        std::lock_guard lock(mutex_);
        return requested_;
    }

private:
    testing::HttplibServer http_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int inFlight_ = 0;
    int maxInFlight_ = 0;
    int released_ = 0;
    bool stopping_ = false;
    std::vector<std::string> requested_;
};

// Puts all links in one group and names them Channel 1, Channel 2 and so on. As long as no link
// repeats, row n of the loaded table is the nth link.
std::string playlistOf(const std::vector<std::string>& urls) {
    std::string text = "#EXTM3U\n";
    for (std::size_t i = 0; i < urls.size(); ++i) {
        text += "#EXTINF:-1 group-title=\"G\",Channel " + std::to_string(i + 1) + "\n" + urls[i] + "\n";
    }
    return text;
}

struct CheckRunOnServerTest : ::testing::Test {
    void useSettings(int concurrent, long timeout) {
        Settings settings;
        settings.concurrent = NullableNumber{concurrent};
        settings.httpRequestTimeout = NullableNumber{static_cast<double>(timeout)};
        ctx.onChangeSettings(settings);
    }
    // Mode 2 marks a finished run. The time limit turns a run that hangs into a failed test.
    bool runUntilFinished() {
        return loop.runUntil([&] { return ctx.handleMod() == 2; }, std::chrono::seconds(20));
    }
    std::vector<int> statuses() {
        std::vector<int> out;
        for (const auto& row : ctx.showM3uBody()) {
            out.push_back(row.status);
        }
        return out;
    }

    // Members are destroyed in reverse order: the context goes first, then the host and the
    // bridge, while the loop and the server they work with still stand.
    LinkServer server;
    RunLoop loop;
    HttpBridge bridge;
    FakeHost host{loop};
    MainContext ctx{loop, bridge, host};
};

TEST_F(CheckRunOnServerTest, MarksEachRowByItsLinksAnswer) {
    // The 400 ms limit is what ends the request to the endless link.
    useSettings(3, 400);
    ASSERT_TRUE(ctx.changeOriginalM3uBody(playlistOf({server.url("/ok/1"), server.url("/missing/2"),
                                                     server.url("/moved/3"), server.url("/endless/4"),
                                                     "http://127.0.0.1:1/refused"})));
    ctx.onCheckTheseLinkIsAvailable();
    // The change of mode is visible before the loop has run, so starting a check marks it as
    // running within the call.
    EXPECT_EQ(ctx.handleMod(), 1);
    EXPECT_EQ(ctx.checkUrlMod(), 1);
    ASSERT_TRUE(runUntilFinished());
    // The redirect is followed to a link that answers, so row 3 is available. The endless link
    // does send data but does not complete in time, and the refused one never connects; both count
    // as not available, like the 404.
    EXPECT_THAT(statuses(), ElementsAre(1, 2, 1, 2, 2));
    EXPECT_EQ(ctx.hasCheckedCount(), 5);
    EXPECT_EQ(ctx.checkUrlMod(), 0);
    EXPECT_EQ(ctx.showM3uBody()[0].delay, -1);
    EXPECT_EQ(ctx.showM3uBody()[1].delay, 0);

    // Results survive re-derivation through the cache.
    ASSERT_TRUE(ctx.filterM3u({"channel 1", "channel 2"}));
    EXPECT_THAT(statuses(), ElementsAre(1, 2));
    EXPECT_THAT(ctx.getAvailableOrNotAvailableIndex(1), ElementsAre(1));
}

TEST_F(CheckRunOnServerTest, PauseAndResumeRequestEveryLinkOnce) {
    useSettings(3, 10000);
    std::vector<std::string> urls;
    for (int i = 1; i <= 10; ++i) {
        urls.push_back(server.url("/hold/" + std::to_string(i)));
    }
    ASSERT_TRUE(ctx.changeOriginalM3uBody(playlistOf(urls)));
    ctx.onCheckTheseLinkIsAvailable();
    server.waitForInFlight(3);
    server.release(3);
    // The count moves by whole batches, so 3 means that batch 1 is recorded.
    ASSERT_TRUE(loop.runUntil([&] { return ctx.hasCheckedCount() == 3; }));
    // The requests of batch 1 have been answered and counted down, so three in flight can only be
    // batch 2.
    server.waitForInFlight(3);
    ctx.pauseCheckUrlData(); // batch 2 is in flight
    server.release(3);
    ASSERT_TRUE(loop.runUntil([&] { return ctx.hasCheckedCount() == 6; }));
    // Gives a wrongly started batch 3 the chance to go out before the requests are counted.
    loop.runUntilIdle();
    // A paused run is still a run: this mode stays 1 until the end, and the other one goes from 1
    // while checking to 2 while paused.
    EXPECT_EQ(ctx.handleMod(), 1);
    EXPECT_EQ(ctx.checkUrlMod(), 2);
    EXPECT_EQ(server.requested().size(), 6u) << "batches 3 and 4 were passed over";

    ctx.onCheckTheseLinkIsAvailable(); // ignored while paused
    ctx.resumeCheckUrlData();
    // Rows 7 to 9 go out as one batch and row 10 as the next. The four permits cover both, whether
    // they come before or after the requests.
    server.release(4);
    ASSERT_TRUE(runUntilFinished());
    EXPECT_EQ(ctx.hasCheckedCount(), 10);
    auto requested = server.requested();
    // The server's threads note the paths in no fixed order, and unique finds only neighbours, so
    // the list is sorted first. unique does not shrink the vector, so the size below still counts
    // all requests.
    std::sort(requested.begin(), requested.end());
    EXPECT_EQ(std::unique(requested.begin(), requested.end()), requested.end()) << "a link was requested twice";
    EXPECT_EQ(requested.size(), 10u);
    EXPECT_LE(server.maxInFlight(), 3);
}

TEST_F(CheckRunOnServerTest, ALoadDuringARunEndsItAndNoOldResultLands) {
    useSettings(2, 10000);
    ASSERT_TRUE(ctx.changeOriginalM3uBody(playlistOf({server.url("/hold/a"), server.url("/hold/b"), server.url("/hold/c")})));
    ctx.onCheckTheseLinkIsAvailable();
    server.waitForInFlight(2);
    // The link /hold/a is in both lists, so a late result of the old run would fit a row of the
    // new table. It must not be applied there.
    ASSERT_TRUE(ctx.changeOriginalM3uBody(playlistOf({server.url("/hold/a"), server.url("/ok/new")})));
    server.release(2);
    // The condition never holds, so this simply runs the loop for 300 ms and gives the old answers
    // time to arrive.
    loop.runUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_THAT(statuses(), ElementsAre(0, 0));
    EXPECT_EQ(ctx.handleMod(), 0);
    EXPECT_EQ(ctx.hasCheckedCount(), 0);
    EXPECT_EQ(server.requested().size(), 2u) << "the old run started no further batch";
}

TEST_F(CheckRunOnServerTest, AnEditedLinkIsCheckedAsItWasWhenTheRunBegan) {
    useSettings(1, 10000);
    ASSERT_TRUE(ctx.changeOriginalM3uBody(playlistOf({server.url("/hold/1"), server.url("/ok/2")})));
    ctx.onCheckTheseLinkIsAvailable();
    server.waitForInFlight(1);
    RowChange change;
    change.url = server.url("/missing/edited");
    // With one row in a batch, row 2 is still waiting for its turn. The run works with the links
    // it took at the start, so this edit does not change what is requested.
    ASSERT_TRUE(ctx.updateDataByIndex({2}, change));
    server.release(1);
    ASSERT_TRUE(runUntilFinished());
    EXPECT_THAT(statuses(), ElementsAre(1, 1)) << "row 2 was checked with its old link";
    // The filter derives the rows from the text again, where row 2 has its new link. Stored
    // results are looked up by link, so row 1 keeps its status and row 2 goes back to unchecked.
    ASSERT_TRUE(ctx.filterM3u({}));
    EXPECT_THAT(statuses(), ElementsAre(1, 0)) << "the cache holds the old link's result, not the new link's";
}

TEST_F(CheckRunOnServerTest, ResultsReachTheirRowsAfterARenumberingFilterAndADeletion) {
    useSettings(4, 10000);
    ASSERT_TRUE(ctx.changeOriginalM3uBody(playlistOf({server.url("/hold/1"), server.url("/hold/2"),
                                                     server.url("/hold/3"), server.url("/hold/4")})));
    ctx.onCheckTheseLinkIsAvailable();
    server.waitForInFlight(4);
    ASSERT_TRUE(ctx.filterM3u({"channel 3", "channel 4"})); // now indexes 1 and 2 name channels 3 and 4
    ctx.deleteShowM3uRow(2);                                  // channel 4 leaves the table
    // The four answers belong to the rows numbered 1 to 4 when the run began. Channel 3 now has
    // index 1, so its result cannot be placed by index.
    server.release(4);
    ASSERT_TRUE(runUntilFinished());
    ASSERT_EQ(ctx.showM3uBody().size(), 1u);
    EXPECT_EQ(ctx.showM3uBody()[0].name, "Channel 3");
    EXPECT_EQ(ctx.showM3uBody()[0].status, 1);
    ASSERT_TRUE(ctx.filterM3u({}));
    EXPECT_THAT(statuses(), ElementsAre(1, 1, 1, 1)) << "the deleted row's result went to the cache";
}

TEST_F(CheckRunOnServerTest, BrokenSettingsStillGiveWholeBatchesOfAtLeastOne) {
    Settings settings;
    settings.concurrent = NullableNumber{0};
    // emplace gives a present value without a number. Assigning empty braces would clear the outer
    // optional and make the setting missing instead of null.
    settings.httpRequestTimeout.emplace(); // stored as null
    ctx.onChangeSettings(settings);
    ASSERT_TRUE(ctx.changeOriginalM3uBody(playlistOf({server.url("/hold/1"), server.url("/hold/2")})));
    ctx.onCheckTheseLinkIsAvailable();
    server.waitForInFlight(1);
    // Both permits are given at once: one frees the waiting link, and the other is kept for the
    // batch that follows.
    server.release(2);
    ASSERT_TRUE(runUntilFinished());
    // The concurrency of 0 is corrected to 1, so the two links go out one after the other.
    EXPECT_EQ(server.maxInFlight(), 1);
    EXPECT_EQ(ctx.hasCheckedCount(), 2);
}

TEST_F(CheckRunOnServerTest, AnEmptyTableFinishesAtOnce) {
    ctx.onCheckTheseLinkIsAvailable();
    // The loop is never run here, so with no rows the finished mode must already be set when the
    // call returns.
    EXPECT_EQ(ctx.handleMod(), 2);
    EXPECT_EQ(ctx.hasCheckedCount(), 0);
}

} // namespace
} // namespace streamsift
