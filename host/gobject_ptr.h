#pragma once

#include <glib-object.h>

#include <memory>

namespace streamsift::host {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

// Owns one reference to a GObject, so that no path out of a function leaks it.
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Takes an extra reference (sinking a floating one) and owns it.
template <typename T>
GObjectPtr<T> refObject(T* object) {
    return GObjectPtr<T>(static_cast<T*>(g_object_ref_sink(object)));
}

} // namespace streamsift::host
