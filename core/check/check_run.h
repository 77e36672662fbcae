#pragma once

#include "core/executor.h"
#include "core/net/http_client.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace streamsift {

// Identity of a channel entry that survives renumbering: indexes shown in the
// table change with every filter, this id does not.
using RowId = std::uint64_t;

// One row of the run list: the row's id and its link as it was when the run began.
struct CheckTarget {
    RowId id = 0;
    std::string url;
};

// What a check run needs from the table it checks. All calls happen on the
// run's executor.
class CheckRunTable {
public:
    virtual ~CheckRunTable() = default;
    // Read once when a batch loop begins.
    virtual int checkBatchSize() const = 0;
    virtual std::chrono::milliseconds checkTimeLimit() const = 0;
    virtual bool hasStatus(RowId id) const = 0;
    // Read before every batch.
    virtual bool isPaused() const = 0;
    virtual void recordOutcome(const CheckTarget& target, bool available) = 0;
    virtual void batchRecorded(long progress) = 0;
    virtual void loopEnded() = 0;
};

// The batched check of a fixed run list. Batches of checkBatchSize() links are
// requested in parallel; the next batch starts once every request of the
// current one has settled. Destroying the run abandons it: answers that arrive
// afterwards are dropped, so a load or a clear ends a run simply by replacing it.
class CheckRun {
public:
    // `progress` is where the progress counter starts.
    CheckRun(std::vector<CheckTarget> runList, HttpClient& http, Executor& executor, CheckRunTable& table,
             long progress = 0);
    ~CheckRun();
    CheckRun(const CheckRun&) = delete;
    CheckRun& operator=(const CheckRun&) = delete;

    // Begins a batch loop over the whole run list. While a loop is still waiting
    // for its batch no second loop starts: the waiting one reads the run control
    // again before its next batch, which is all a resume needs.
    void startLoop();

    bool loopActive() const { return waiting_; }
    long progress() const { return progress_; }

private:
    void nextBatch();
    void settle(std::size_t slot, bool available);

    std::vector<CheckTarget> runList_;
    HttpClient& http_;
    Executor& executor_;
    CheckRunTable& table_;
    std::shared_ptr<CheckRun*> self_; // answers hold a weak reference to it

    // Loop state.
    std::size_t next_ = 0;
    std::size_t batchSize_ = 1;
    std::chrono::milliseconds timeLimit_{0};
    std::vector<bool> skipAtLoopStart_;
    // Positions requested in this run. A row that left the table cannot be
    // found by its status any more; this keeps it from being requested twice.
    std::vector<bool> requested_;
    bool waiting_ = false;

    // The batch in flight.
    std::vector<std::size_t> batch_;
    std::vector<bool> outcomes_;
    std::size_t pending_ = 0;
    long progress_ = 0;
};

} // namespace streamsift
