/*
 * Keeps posted work in a queue guarded by one mutex and runs it, first in first out, on the thread
 * that calls a run function.
 */
#include "core/run_loop.h"

namespace streamsift {

void RunLoop::post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
    }
    wake_.notify_one();
}

bool RunLoop::runOne(std::unique_lock<std::mutex>& lock) {
    if (queue_.empty()) {
        return false;
    }
    auto work = std::move(queue_.front());
    queue_.pop_front();
    // The work runs unlocked, so it may call post() itself without deadlock.
    lock.unlock();
    work();
    lock.lock();
    return true;
}

bool RunLoop::runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::unique_lock lock(mutex_);
    while (true) {
        // done is the caller's code and may post too, so it is also called unlocked.
        lock.unlock();
        const bool finished = done();
        lock.lock();
        if (finished) {
            return true;
        }
        if (!runOne(lock)) {
            if (!wake_.wait_until(lock, deadline, [this] { return !queue_.empty(); })) {
                // Time ran out with an empty queue; done gets one last look.
                lock.unlock();
                return done();
            }
        }
    }
}

void RunLoop::runUntilIdle() {
    std::unique_lock lock(mutex_);
    while (runOne(lock)) {
    }
}

} // namespace streamsift
