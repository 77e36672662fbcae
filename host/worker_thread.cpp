/*
 * Runs posted work on its own thread until the destructor posts a last task that sets stopping_,
 * so earlier work finishes first.
 */
#include "host/worker_thread.h"

namespace streamsift::host {

WorkerThread::WorkerThread()
    : thread_([this] {
          while (!loop_.runUntil([this] { return stopping_; }, std::chrono::hours(1))) {
          }
      }) {}

WorkerThread::~WorkerThread() {
    post([this] { stopping_ = true; });
    thread_.join();
}

void WorkerThread::post(std::function<void()> work) {
    loop_.post(std::move(work));
}

} // namespace streamsift::host
