#pragma once

#include "core/executor.h"

namespace streamsift::host {

// Runs posted work on the GLib main loop of the GTK thread. Posting is safe
// from any thread; work runs later, never inside post(), in posting order.
class GLibExecutor final : public Executor {
public:
    void post(std::function<void()> work) override;
};

} // namespace streamsift::host
