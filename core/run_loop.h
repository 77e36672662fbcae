#pragma once

#include "core/executor.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace streamsift {

// An executor whose work runs on whichever thread calls one of the run
// functions. Used by the command-line tool and the tests; the desktop host
// posts to the GLib main loop instead.
class RunLoop final : public Executor {
public:
    void post(std::function<void()> work) override;

    // Runs posted work until `done` holds (checked after each item and before
    // waiting) or `limit` has passed. Returns whether `done` holds.
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(60));

    // Runs the work already posted, and what that work posts, until none is left.
    void runUntilIdle();

private:
    bool runOne(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
};

} // namespace streamsift
