#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace streamsift::host {

// Whether `name` is one of the blank-separated names in an EGL extension list.
bool listsExtension(std::string_view extensions, std::string_view name);

// Whether the graphics devices, given by their EGL extension lists, can only
// draw in software (Mesa's llvmpipe and its kin): true also when there is none.
bool softwareDevicesOnly(std::span<const std::string_view> deviceExtensions);

// Asks EGL for the system's graphics devices; nothing when EGL cannot list them.
std::optional<bool> renderingInSoftwareOnly();

} // namespace streamsift::host
