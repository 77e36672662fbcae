/*
 * Checks how EGL extension strings reveal whether a machine can draw only in software.
 * listsExtension looks for a name in one space-separated list, and softwareDevicesOnly judges a
 * set of such lists, one per device.
 */
#include "host/render_devices.h"

#include <gtest/gtest.h>

#include <array>

namespace streamsift::host {
namespace {

// A plain substring search would fail here, as it would find the name inside
// "EGL_MESA_device_software_x". Extra spaces around names do not matter.
TEST(RenderDevicesTest, ListsExtensionMatchesWholeNamesOnly) {
    struct Case {
        std::string_view list;
        std::string_view name;
        bool listed;
    };
    const std::array cases{
        Case{"EGL_MESA_device_software EGL_EXT_device_drm_render_node", "EGL_MESA_device_software", true},
        Case{"EGL_EXT_device_drm EGL_MESA_device_software", "EGL_MESA_device_software", true},
        Case{"  EGL_A   EGL_B  ", "EGL_B", true},
        Case{"EGL_MESA_device_software_x", "EGL_MESA_device_software", false},
        Case{"XEGL_MESA_device_software", "EGL_MESA_device_software", false},
        Case{"", "EGL_MESA_device_software", false},
        Case{"   ", "EGL_A", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(listsExtension(c.list, c.name), c.listed) << '"' << c.list << "\" / " << c.name;
    }
}

// One device without the software extension is enough for false, and a device with an empty list
// counts as such a device. No devices at all counts as software only.
TEST(RenderDevicesTest, SoftwareOnlyWhenNoDeviceDrawsInHardware) {
    const std::array<std::string_view, 1> llvmpipe{"EGL_MESA_device_software EGL_EXT_device_drm_render_node"};
    const std::array<std::string_view, 2> withGpu{"EGL_EXT_device_drm EGL_EXT_device_drm_render_node",
                                                  "EGL_MESA_device_software"};
    const std::array<std::string_view, 1> unnamed{""};
    EXPECT_TRUE(softwareDevicesOnly(llvmpipe));
    EXPECT_FALSE(softwareDevicesOnly(withGpu));
    EXPECT_FALSE(softwareDevicesOnly(unnamed));
    EXPECT_TRUE(softwareDevicesOnly({}));
}

} // namespace
} // namespace streamsift::host
