#pragma once

#include <functional>

namespace streamsift {

// The thread a MainContext lives on. Work posted from any thread runs later on
// the executor's own thread, one item at a time and in posting order. The
// desktop host implements it on the GLib main loop; the command-line tool and
// the tests use RunLoop.
class Executor {
public:
    virtual ~Executor() = default;
    virtual void post(std::function<void()> work) = 0;
};

} // namespace streamsift
