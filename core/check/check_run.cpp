/*
 * Checks the links of a fixed list in batches and reports to the table. startLoop() fixes the
 * settings and the rows to skip, nextBatch() sends one batch, and the last answer to reach
 * settle() records the outcomes and starts the next batch. No locks guard the shared batch state,
 * so calls and answers must stay on the executor's thread.
 */
#include "core/check/check_run.h"

#include <algorithm>

namespace streamsift {

CheckRun::CheckRun(std::vector<CheckTarget> runList, HttpClient& http, Executor& executor,
                   CheckRunTable& table, long progress)
    : runList_(std::move(runList)),
      http_(http),
      executor_(executor),
      table_(table),
      self_(std::make_shared<CheckRun*>(this)),
      requested_(runList_.size(), false),
      progress_(progress) {}

CheckRun::~CheckRun() = default;

void CheckRun::startLoop() {
    if (waiting_) {
        return;
    }
    // A size of 0 would leave next_ unmoved and nextBatch() looping forever.
    batchSize_ = static_cast<std::size_t>(std::max(1, table_.checkBatchSize()));
    // HttpBridge sets no deadline for a timeout of zero, hence at least 1 ms.
    timeLimit_ = std::max(table_.checkTimeLimit(), std::chrono::milliseconds(1));
    skipAtLoopStart_.assign(runList_.size(), false);
    for (std::size_t i = 0; i < runList_.size(); ++i) {
        skipAtLoopStart_[i] = table_.hasStatus(runList_[i].id);
    }
    next_ = 0;
    waiting_ = true;
    nextBatch();
}

void CheckRun::nextBatch() {
    while (next_ < runList_.size()) {
        const std::size_t begin = next_;
        const std::size_t end = std::min(runList_.size(), begin + batchSize_);
        // Moved on before the pause test, so a pause passes batches over instead of holding them.
        // With 25 rows in tens, a pause after the first batch leaves rows 10 to 24 unrequested,
        // and a later startLoop() can take them.
        next_ = end;
        if (table_.isPaused()) {
            continue;
        }
        batch_.clear();
        for (std::size_t i = begin; i < end; ++i) {
            if (!skipAtLoopStart_[i] && !requested_[i]) {
                batch_.push_back(i);
            }
        }
        if (batch_.empty()) {
            continue;
        }
        outcomes_.assign(batch_.size(), false);
        // Set to the full count before the first send, so an immediate answer cannot complete the
        // batch early.
        pending_ = batch_.size();
        // Copy the slots first: a client that answers at once re-enters settle().
        const std::vector<std::size_t> slots = batch_;
        for (std::size_t slot = 0; slot < slots.size(); ++slot) {
            requested_[slots[slot]] = true;
            HttpRequest request;
            request.url = runList_[slots[slot]].url;
            request.headers = {{"Accept", std::string(kClientAccept)}};
            request.timeout = timeLimit_;
            std::weak_ptr<CheckRun*> alive = self_;
            http_.send(std::move(request), executor_, [alive, slot](HttpOutcome outcome) {
                if (auto run = alive.lock()) {
                    (*run)->settle(slot, isCallerSuccess(outcome));
                }
            });
        }
        return;
    }
    // Cleared before the call, since startLoop() returns at once while it is set.
    waiting_ = false;
    table_.loopEnded();
}

void CheckRun::settle(std::size_t slot, bool available) {
    outcomes_[slot] = available;
    if (--pending_ > 0) {
        return;
    }
    for (std::size_t k = 0; k < batch_.size(); ++k) {
        table_.recordOutcome(runList_[batch_[k]], outcomes_[k]);
    }
    progress_ += static_cast<long>(batch_.size());
    table_.batchRecorded(progress_);
    nextBatch();
}

} // namespace streamsift
