/*
 * Collects the extension list of each graphics device EGL reports and leaves the verdict to
 * softwareDevicesOnly. A missing extension, entry point or failed query gives nullopt, which
 * differs from an empty device list, where the answer is true.
 */
#include "host/render_devices.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <array>
#include <vector>

namespace streamsift::host {

// Listing the devices loads no driver and opens no display (a few
// milliseconds, where initialising a display takes tens).
std::optional<bool> renderingInSoftwareOnly() {
    // Without a display this asks for the client extensions, and gives null where EGL does not
    // support that query.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (clientExtensions == nullptr || !listsExtension(clientExtensions, "EGL_EXT_device_enumeration") ||
        !listsExtension(clientExtensions, "EGL_EXT_device_query")) {
        return std::nullopt;
    }
    const auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
    const auto queryDeviceString =
        reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(eglGetProcAddress("eglQueryDeviceStringEXT"));
    if (queryDevices == nullptr || queryDeviceString == nullptr) {
        return std::nullopt;
    }
    // At most 32 devices are examined; count receives how many entries were filled.
    std::array<EGLDeviceEXT, 32> devices{};
    EGLint count = 0;
    if (queryDevices(static_cast<EGLint>(devices.size()), devices.data(), &count) == EGL_FALSE) {
        return std::nullopt;
    }
    std::vector<std::string_view> extensions;
    for (EGLint i = 0; i < count; ++i) {
        const char* list = queryDeviceString(devices[static_cast<std::size_t>(i)], EGL_EXTENSIONS);
        // An unreadable list counts as empty, so that device is not taken for a software one and
        // the result becomes false.
        extensions.emplace_back(list == nullptr ? "" : list);
    }
    return softwareDevicesOnly(extensions);
}

} // namespace streamsift::host
