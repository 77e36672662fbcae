#pragma once

#include "core/executor.h"
#include "core/run_loop.h"

#include <thread>

namespace streamsift::host {

// An executor with a thread of its own, where the windows' MainContexts live,
// so that parsing, filtering and writing 100 000 rows never holds up the GTK
// thread, which draws the windows and carries their input. Work runs in
// posting order; destruction runs the work posted before it, then joins.
class WorkerThread final : public Executor {
public:
    WorkerThread();
    ~WorkerThread() override;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    void post(std::function<void()> work) override;

private:
    RunLoop loop_;
    bool stopping_ = false; // touched on the worker thread only
    std::thread thread_;
};

} // namespace streamsift::host
