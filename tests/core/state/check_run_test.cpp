/*
 * Drives CheckRun with an HTTP client that holds its requests and a table kept in memory, so a
 * test decides when a batch settles. Starting the loop sends the first batch, answering posts the
 * replies to the run loop, and running that loop delivers them, which records the outcomes and
 * sends the next batch. A test therefore has to start, answer and run the loop in that order
 * before it looks at results. It reads them from the lists in the table and from the count of
 * requests per link in the client.
 */
#include "core/check/check_run.h"
#include "core/run_loop.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace streamsift {
namespace {

// Holds every request until the test answers it, so a test decides exactly
// which batch is in flight when it pauses, resumes or abandons the run.
class HeldHttpClient final : public HttpClient {
public:
    // The executor is borrowed, so it has to outlive the held request.
    struct Held {
        HttpRequest request;
        Executor* executor;
        HttpCallback callback;
    };

    void send(HttpRequest request, Executor& executor, HttpCallback callback) override {
        held.push_back({std::move(request), &executor, std::move(callback)});
        // The parameter has been moved from by now, so the link is read from the stored request.
        ++sent[held.back().request.url];
    }

    // Answers every held request: status 200 for links containing "ok", 404 otherwise.
    void answerAll() {
        // The list is taken out first, so a request sent in reaction to an answer joins an empty
        // list and is not answered in the same round.
        auto answering = std::move(held);
        held.clear();
        for (auto& h : answering) {
            const int status = h.request.url.find("ok") != std::string::npos ? 200 : 404;
            // The answer goes through the executor that came with the request, so the callback
            // runs from the loop and not inside this call.
            h.executor->post([cb = std::move(h.callback), status] { cb(HttpResult{status, {}, {}}); });
        }
    }

    std::vector<Held> held;
    std::map<std::string, int> sent;
};

// In the status map 0 or no entry means unchecked, 1 available and 2 not available. The batch
// size, time limit and pause flag are plain members, so a test can change them in the middle of a
// run.
class FakeTable final : public CheckRunTable {
public:
    int checkBatchSize() const override { return batchSize; }
    std::chrono::milliseconds checkTimeLimit() const override { return std::chrono::milliseconds(timeLimit); }
    bool hasStatus(RowId id) const override { return statuses.contains(id) && statuses.at(id) != 0; }
    bool isPaused() const override { return paused; }
    void recordOutcome(const CheckTarget& target, bool available) override {
        statuses[target.id] = available ? 1 : 2;
        recorded.push_back(target.id);
    }
    void batchRecorded(long value) override { progress.push_back(value); }
    void loopEnded() override { ++loopsEnded; }

    int batchSize = 3;
    long timeLimit = 8000;
    bool paused = false;
    std::map<RowId, int> statuses;
    std::vector<RowId> recorded;
    std::vector<long> progress;
    int loopsEnded = 0;
};

std::vector<CheckTarget> targets(int count) {
    std::vector<CheckTarget> list;
    for (int i = 1; i <= count; ++i) {
        // Row ids start at 1, and each link contains "ok", so answerAll reports all of these rows
        // as available.
        list.push_back({static_cast<RowId>(i), "http://127.0.0.1/ok/" + std::to_string(i)});
    }
    return list;
}

struct CheckRunTest : ::testing::Test {
    // Answers the batch in flight and runs what that sets off.
    void answerBatch() {
        http.answerAll();
        loop.runUntilIdle();
    }
    // Answers batches until the loop ends or nothing is in flight.
    void drain() {
        while (!http.held.empty()) {
            answerBatch();
        }
    }
    // Each test's run is a local object that borrows these three, so it is gone before they are.
    RunLoop loop;
    HeldHttpClient http;
    FakeTable table;
};

TEST_F(CheckRunTest, CutsBatchesAndCountsProgress) {
    struct Case {
        int rows;
        int batchSize;
        std::vector<long> progress;
    };
    // Ten rows in threes are reported as 3, 6, 9 and then 10 for the short last batch. With no
    // rows nothing is reported, yet the loop still ends once.
    for (const Case& c : {Case{10, 3, {3, 6, 9, 10}}, Case{4, 10, {4}}, Case{0, 3, {}}, Case{5, 1, {1, 2, 3, 4, 5}}}) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, batches of " << c.batchSize);
        // Each case gets its own client and table so that counts do not carry over; the shared
        // loop is idle between cases.
        HeldHttpClient client;
        FakeTable t;
        t.batchSize = c.batchSize;
        CheckRun run(targets(c.rows), client, loop, t);
        run.startLoop();
        std::size_t maxInFlight = 0;
        while (!client.held.empty()) {
            maxInFlight = std::max(maxInFlight, client.held.size());
            client.answerAll();
            loop.runUntilIdle();
        }
        EXPECT_EQ(t.progress, c.progress);
        EXPECT_LE(maxInFlight, static_cast<std::size_t>(c.batchSize));
        EXPECT_EQ(t.loopsEnded, 1);
        EXPECT_EQ(t.recorded.size(), static_cast<std::size_t>(c.rows));
    }
}

TEST_F(CheckRunTest, RequestsCarryTheLinkAndTheTimeLimit) {
    table.timeLimit = 1234;
    // The query and the fragment must reach the client exactly as the link has them.
    CheckRun run({{7, "http://127.0.0.1/a?x=1&y=2#frag"}}, http, loop, table);
    run.startLoop();
    ASSERT_EQ(http.held.size(), 1u);
    EXPECT_EQ(http.held[0].request.method, "GET");
    EXPECT_EQ(http.held[0].request.url, "http://127.0.0.1/a?x=1&y=2#frag");
    EXPECT_EQ(http.held[0].request.timeout, std::chrono::milliseconds(1234));
    const std::vector<std::pair<std::string, std::string>> headers{{"Accept", "application/json, text/plain, */*"}};
    EXPECT_EQ(http.held[0].request.headers, headers);
}

TEST_F(CheckRunTest, PauseLetsTheBatchInFlightFinishThenPassesOverTheRest) {
    CheckRun run(targets(10), http, loop, table);
    run.startLoop();
    answerBatch(); // batch 1 recorded, batch 2 in flight
    ASSERT_EQ(http.held.size(), 3u);
    // The pause does not take back rows 4 to 6, which are already sent. They are recorded, giving
    // progress 6, and only the batches after them are passed over.
    table.paused = true;
    answerBatch();
    EXPECT_TRUE(http.held.empty());
    EXPECT_EQ(table.progress, (std::vector<long>{3, 6}));
    EXPECT_EQ(table.loopsEnded, 1);
    EXPECT_FALSE(run.loopActive());

    // Resume goes through the whole list again and skips what was checked.
    table.paused = false;
    table.batchSize = 5; // settings changed during the pause
    // The list is cut afresh into rows 1 to 5 and 6 to 10. The first batch is all checked, and row
    // 6 drops out of the second, which leaves four requests and moves progress from 6 to 10.
    run.startLoop();
    ASSERT_EQ(http.held.size(), 4u) << "rows 7 to 10: rows 6 and before are checked";
    drain();
    EXPECT_EQ(table.progress, (std::vector<long>{3, 6, 10}));
    for (const auto& [url, count] : http.sent) {
        EXPECT_EQ(count, 1) << url << " was requested more than once";
    }
}

TEST_F(CheckRunTest, ResumeWhileTheBatchIsStillInFlightStartsNoSecondLoop) {
    CheckRun run(targets(6), http, loop, table);
    run.startLoop();
    table.paused = true;
    // The loop did not run in between, so nothing has settled. A second loop started now would
    // request rows 1 to 3 again, because they have no status yet.
    table.paused = false; // paused and resumed before batch 1 settled
    run.startLoop();
    EXPECT_EQ(http.held.size(), 3u);
    drain();
    EXPECT_EQ(table.progress, (std::vector<long>{3, 6}));
    EXPECT_EQ(table.loopsEnded, 1);
    for (const auto& [url, count] : http.sent) {
        EXPECT_EQ(count, 1) << url;
    }
}

TEST_F(CheckRunTest, PausedDuringTheLastBatchRecordsEverythingAndResumeFinishes) {
    CheckRun run(targets(4), http, loop, table);
    run.startLoop();
    answerBatch();
    // Row 4 is in flight alone. After the resume the list is walked again without any request, so
    // the end is reported a second time but progress gains no entry.
    table.paused = true;
    answerBatch();
    EXPECT_EQ(table.recorded.size(), 4u);
    table.paused = false;
    run.startLoop();
    EXPECT_TRUE(http.held.empty()) << "nothing is left to request";
    EXPECT_EQ(table.loopsEnded, 2);
    EXPECT_EQ(table.progress, (std::vector<long>{3, 4}));
}

TEST_F(CheckRunTest, RowsWithAStatusAreSkippedAndABatchOfThemAddsNothing) {
    for (RowId id : {RowId{1}, RowId{2}, RowId{3}, RowId{5}}) {
        table.statuses[id] = 2;
    }
    CheckRun run(targets(6), http, loop, table);
    run.startLoop();
    ASSERT_EQ(http.held.size(), 2u) << "batch 1 is all checked and passed over; batch 2 asks for 4 and 6";
    drain();
    // Progress counts recorded rows only: batch 1 reports nothing, and batch 2 reports 2 although
    // row 5 belongs to it as well.
    EXPECT_EQ(table.progress, (std::vector<long>{2}));
}

TEST_F(CheckRunTest, ARowThatLeftTheTableIsNotRequestedTwiceOnResume) {
    CheckRun run(targets(6), http, loop, table);
    run.startLoop();
    answerBatch();
    table.paused = true;
    answerBatch();
    // The table can no longer tell that row 2 was checked, so the run itself has to remember which
    // rows it has requested.
    table.statuses.erase(2); // row 2 deleted from the table: its status is gone with it
    table.paused = false;
    run.startLoop();
    EXPECT_TRUE(http.held.empty());
    EXPECT_EQ(http.sent["http://127.0.0.1/ok/2"], 1);
}

TEST_F(CheckRunTest, OutcomesFollowTheStatusCode) {
    CheckRun run({{1, "http://127.0.0.1/ok"}, {2, "http://127.0.0.1/missing"}}, http, loop, table);
    run.startLoop();
    // Row 2 is answered first, with an error, and row 1 after it with 204. The outcomes are still
    // recorded as 1, 2, so the order of arrival must not show. An error counts as not available,
    // and success is not limited to status 200.
    http.held[1].executor->post([cb = http.held[1].callback] { cb(std::unexpected(HttpError{HttpErrorKind::Timeout, "slow"})); });
    http.held[1].callback = [](HttpOutcome) {};
    http.held[0].executor->post([cb = http.held[0].callback] { cb(HttpResult{204, {}, {}}); });
    http.held.clear();
    loop.runUntilIdle();
    EXPECT_EQ(table.statuses[1], 1);
    EXPECT_EQ(table.statuses[2], 2);
    EXPECT_EQ(table.recorded, (std::vector<RowId>{1, 2})) << "recorded in row order";
}

TEST_F(CheckRunTest, AnAbandonedRunRecordsNothingThatArrivesLater) {
    auto run = std::make_unique<CheckRun>(targets(3), http, loop, table);
    run->startLoop();
    // The client still holds the three callbacks after the run is destroyed. Calling them must
    // neither touch the dead run nor reach the table, and not even an end is reported.
    run.reset();
    answerBatch();
    EXPECT_TRUE(table.recorded.empty());
    EXPECT_TRUE(table.progress.empty());
    EXPECT_EQ(table.loopsEnded, 0);
}

} // namespace
} // namespace streamsift
