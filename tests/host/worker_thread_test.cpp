/*
 * Checks that a WorkerThread runs its work in order, and that CrossThreadServices carries calls to
 * the services' thread and answers back to the caller's. In the second test the test's own thread
 * runs the services loop while the core worker makes three calls. Each answer raises a counter,
 * and the loop runs until it reaches three.
 */
#include "core/run_loop.h"
#include "host/cross_thread_services.h"
#include "host/worker_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace streamsift::host {
namespace {

TEST(WorkerThreadTest, RunsWorkInPostingOrderOnItsOwnThreadAndFinishesItBeforeItEnds) {
    std::vector<int> order;
    std::atomic<bool> elsewhere = true;
    {
        // The end of this block destroys the worker, which must first finish the posted work. Only
        // then does the test read order, so the vector needs no lock.
        WorkerThread worker;
        for (int i = 0; i < 1000; ++i) {
            // caller is set while the lambda is created, on the posting thread; asking for the id
            // inside the body would give the worker's own.
            worker.post([&, i, caller = std::this_thread::get_id()] {
                elsewhere = elsewhere && std::this_thread::get_id() != caller;
                order.push_back(i);
            });
        }
    }
    ASSERT_EQ(order.size(), 1000u);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    }
    EXPECT_TRUE(elsewhere);
}

// Answers at once, on the thread it is called on, and records that thread.
class RecordingServices final : public HostServices {
public:
    std::thread::id calledOn;
    void osType(Answer<std::string> answer) override {
        calledOn = std::this_thread::get_id();
        answer("Linux");
    }
    void runMode(Answer<int> answer) override { answer(1); }
    // The one failing answer shows that errors cross the threads as well as values.
    void downloadsDir(Answer<std::string> answer) override { answer(std::unexpected("no folder")); }
    void saveDialog(std::string path, std::vector<FileFilter>, Answer<std::optional<std::string>> answer) override {
        answer(path + ".m3u");
    }
    void writeTextFile(std::string, std::string, Answer<std::monostate> answer) override { answer(std::monostate{}); }
};

TEST(CrossThreadServicesTest, CallsOnTheServicesThreadAndAnswersOnTheCallersThread) {
    RunLoop servicesThread; // run by this test's thread, as GTK's main loop would be
    RecordingServices services;
    // Raised on the core thread and read by the loop's condition on the test's thread, hence
    // atomic.
    std::atomic<int> answered = 0;
    std::atomic<bool> answersOnCore = true;
    std::thread::id coreThread;
    std::string os;
    std::string folderError;
    std::optional<std::string> chosen;
    WorkerThread core; // ends, running its last work, before what that work reads
    CrossThreadServices crossing(services, servicesThread, core);

    // Posted before the calls, so the id is known by the time the first answer compares against
    // it.
    core.post([&] { coreThread = std::this_thread::get_id(); });
    auto onCore = [&] {
        answersOnCore = answersOnCore && std::this_thread::get_id() == coreThread;
        // The count rises before the wake-up is posted, so the woken loop sees the new value.
        ++answered;
        servicesThread.post([] {}); // wakes the waiting loop to look again
    };
    core.post([&] {
        crossing.osType([&](auto result) { os = *result; onCore(); });
        crossing.downloadsDir([&](auto result) { folderError = result.error(); onCore(); });
        crossing.saveDialog("/tmp/list", {}, [&](auto result) { chosen = *result; onCore(); });
    });
    // The time limit turns a lost answer into a failure instead of an endless wait.
    ASSERT_TRUE(servicesThread.runUntil([&] { return answered == 3; }, std::chrono::seconds(10)));
    EXPECT_EQ(services.calledOn, std::this_thread::get_id());
    EXPECT_TRUE(answersOnCore);
    // The results are read on the thread that wrote them, so they need no lock. This work may run
    // as late as the destruction of core.
    core.post([&] {
        EXPECT_EQ(os, "Linux");
        EXPECT_EQ(folderError, "no folder");
        EXPECT_EQ(chosen, "/tmp/list.m3u");
    });
}

} // namespace
} // namespace streamsift::host
