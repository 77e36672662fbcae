// The desktop window of Streamsift: one process, a main window on the
// embedded interface, and the event loop until the last window closes.
#include "core/net/http_bridge.h"
#include "host/desktop_host.h"

#include <gtk/gtk.h>

#include <iostream>
#include <string_view>

namespace {

// WebKitWebDriver starts the program with --automation; a normal start takes
// no arguments.
constexpr std::string_view automationFlag = "--automation";

} // namespace

int main(int argc, char** argv) {
    bool automation = false;
    for (int i = 1; i < argc; ++i) {
        if (argv[i] != automationFlag) {
            std::cerr << "streamsift: unknown argument " << argv[i] << "\nusage: streamsift [" << automationFlag
                      << "]\n";
            return 2;
        }
        automation = true;
    }
    try {
        if (gtk_init_check(nullptr, nullptr) == FALSE) {
            throw streamsift::host::StartError("cannot open the display");
        }
        streamsift::HttpBridge http;
        streamsift::host::DesktopHost host(http, automation);
        return host.run();
    } catch (const std::exception& error) {
        std::cerr << "an error occurred while running the application: " << error.what() << '\n';
        return 1;
    }
}
