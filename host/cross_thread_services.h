/*
 * Forwards service calls through one executor and their answers through another. Each override
 * packs its arguments and a wrapped answer into a closure, call posts that closure towards the
 * real service, and back makes the answer post its result the other way. The object holds
 * references only, so the services and both executors have to outlive its use.
 */
#pragma once

#include "core/executor.h"
#include "core/state/host_services.h"

#include <utility>

namespace streamsift::host {

// The host's services for a MainContext on another thread: each call is made
// on the services' own thread (GTK's, for the dialogs), and each answer is
// carried back to the caller's thread.
class CrossThreadServices final : public HostServices {
public:
    // Only binds the references, so an executor that is declared later in the owner, as in
    // DesktopHost, may still be unconstructed here.
    CrossThreadServices(HostServices& services, Executor& servicesThread, Executor& callerThread)
        : services_(services), servicesThread_(servicesThread), callerThread_(callerThread) {}

    void osType(Answer<std::string> answer) override {
        call([answer = back(std::move(answer))](HostServices& s) mutable { s.osType(std::move(answer)); });
    }
    void runMode(Answer<int> answer) override {
        call([answer = back(std::move(answer))](HostServices& s) mutable { s.runMode(std::move(answer)); });
    }
    void downloadsDir(Answer<std::string> answer) override {
        call([answer = back(std::move(answer))](HostServices& s) mutable { s.downloadsDir(std::move(answer)); });
    }
    void saveDialog(std::string defaultPath, std::vector<FileFilter> filters,
                    Answer<std::optional<std::string>> answer) override {
        call([defaultPath = std::move(defaultPath), filters = std::move(filters),
              answer = back(std::move(answer))](HostServices& s) mutable {
            s.saveDialog(std::move(defaultPath), std::move(filters), std::move(answer));
        });
    }
    void writeTextFile(std::string path, std::string text, Answer<std::monostate> answer) override {
        call([path = std::move(path), text = std::move(text), answer = back(std::move(answer))](
                 HostServices& s) mutable { s.writeTextFile(std::move(path), std::move(text), std::move(answer)); });
    }

private:
    template <typename Call>
    void call(Call work) {
        // The closure uses this object when it runs, so the object must still exist then. It is
        // mutable so that work can move its captured arguments on into the service.
        servicesThread_.post([this, work = std::move(work)]() mutable { work(services_); });
    }

    template <typename T>
    Answer<T> back(Answer<T> answer) {
        // Captures the executor rather than this, so a late answer needs the executor alive but
        // not this object.
        return [&caller = callerThread_, answer = std::move(answer)](std::expected<T, std::string> result) {
            // The answer is copied because the outer lambda is const; the result is moved along.
            caller.post([answer, result = std::move(result)]() mutable { answer(std::move(result)); });
        };
    }

    HostServices& services_;
    Executor& servicesThread_;
    Executor& callerThread_;
};

} // namespace streamsift::host
