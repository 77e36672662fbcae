/*
 * Searches EGL extension lists for whole names, so a longer name that merely contains the wanted
 * one does not match.
 */
#include "host/render_devices.h"

#include <algorithm>

namespace streamsift::host {

bool listsExtension(std::string_view extensions, std::string_view name) {
    while (!extensions.empty()) {
        const auto start = extensions.find_first_not_of(' ');
        if (start == std::string_view::npos) {
            return false;
        }
        extensions.remove_prefix(start);
        // For the last name find returns npos; min cuts that to the remaining length, which keeps
        // remove_prefix within the text.
        const auto end = std::min(extensions.find(' '), extensions.size());
        if (extensions.substr(0, end) == name) {
            return true;
        }
        extensions.remove_prefix(end);
    }
    return false;
}

bool softwareDevicesOnly(std::span<const std::string_view> deviceExtensions) {
    return std::ranges::all_of(deviceExtensions, [](std::string_view extensions) {
        return listsExtension(extensions, "EGL_MESA_device_software");
    });
}

} // namespace streamsift::host
