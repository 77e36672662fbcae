#include "host/glib_executor.h"

#include <glib.h>

namespace streamsift::host {
namespace {

using Work = std::function<void()>;

gboolean runWorkCb(gpointer data) {
    (*static_cast<Work*>(data))();
    return G_SOURCE_REMOVE;
}

void deleteWorkCb(gpointer data) {
    delete static_cast<Work*>(data);
}

} // namespace

void GLibExecutor::post(std::function<void()> work) {
    // Default priority rather than idle priority, so that answers from the
    // network are not held back while the window keeps redrawing.
    g_idle_add_full(G_PRIORITY_DEFAULT, runWorkCb, new Work(std::move(work)), deleteWorkCb);
}

} // namespace streamsift::host
