/*
 * Sets up what the windows share, opens them by label and runs the GTK main loop until the last
 * one is gone. The constructor prepares the web context, the app scheme and the icon, run opens
 * the window labelled main, and further windows come through openWindow, from a page's command or
 * an automation session. The label map is the central state: openWindow adds to it and
 * windowDestroyed removes from it, and both then push the new list of labels to the open windows.
 */
#include "host/desktop_host.h"

#include "host/app_address.h"
#include "host/app_scheme.h"
#include "host/render_devices.h"

#include <glib/gstdio.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <iostream>

namespace streamsift::host {
namespace {

// Changing this name makes the web view start from an empty folder, without the settings stored so
// far.
constexpr const char* dataFolderName = "com.quillory.streamsift";
constexpr std::string_view logoPath = "/assets/icon.4e1773d2.png";
constexpr int iconSize = 128;

// The web view's per-user data folder, where localStorage keeps the settings.
std::string ensureDataFolder() {
    const std::unique_ptr<char, decltype(&g_free)> folder(
        g_build_filename(g_get_user_data_dir(), dataFolderName, nullptr), &g_free);
    // A folder that already exists counts as success; a new one is accessible to its user only.
    if (g_mkdir_with_parents(folder.get(), 0700) != 0) {
        throw StartError(std::string("cannot create the data folder ") + folder.get() + ": " + g_strerror(errno));
    }
    return folder.get();
}

GObjectPtr<WebKitWebContext> newWebContext(const std::string& dataFolder) {
    // The context takes its own reference to the manager, so this one can be dropped on return.
    const GObjectPtr<WebKitWebsiteDataManager> data(WEBKIT_WEBSITE_DATA_MANAGER(
        g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", dataFolder.c_str(), nullptr)));
    return GObjectPtr<WebKitWebContext>(webkit_web_context_new_with_website_data_manager(data.get()));
}

// A small raster copy of the embedded logo for the window manager.
GObjectPtr<GdkPixbuf> loadIcon(const AssetStore& assets) {
    // A logo that cannot be loaded is reported and leaves the windows without an icon; it does not
    // stop the start.
    const auto logo = assets.load(logoPath);
    if (!logo) {
        std::cerr << "no window icon: " << logo.error() << '\n';
        return nullptr;
    }
    const GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
    GError* error = nullptr;
    if (gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(logo->content.data()),
                                logo->content.size(), &error) == FALSE ||
        gdk_pixbuf_loader_close(loader.get(), &error) == FALSE) {
        std::cerr << "no window icon: " << error->message << '\n';
        g_error_free(error);
        return nullptr;
    }
    // The loader keeps ownership of its pixbuf, while scaling returns a new one that the caller
    // owns. Both sides become 128 pixels whatever the logo's proportions.
    return GObjectPtr<GdkPixbuf>(gdk_pixbuf_scale_simple(gdk_pixbuf_loader_get_pixbuf(loader.get()), iconSize,
                                                         iconSize, GDK_INTERP_BILINEAR));
}

} // namespace

// Members are initialized in the order the class declares them, so assets_ is ready before
// loadIcon reads it. An unknown graphics state counts as hardware rendering.
DesktopHost::DesktopHost(HttpClient& http, bool automation)
    : http_(http), assets_(embeddedAssets()), automation_(automation),
      softwareGraphics_(renderingInSoftwareOnly().value_or(false)), context_(newWebContext(ensureDataFolder())),
      icon_(loadIcon(assets_)) {
    // The scheme is registered before a window exists, since the first page is loaded through it.
    registerAppScheme(context_.get(), assets_);
    if (automation_) {
        webkit_web_context_set_automation_allowed(context_.get(), TRUE);
        g_signal_connect(context_.get(), "automation-started", G_CALLBACK(automationStartedCb), this);
    }
}

DesktopHost::~DesktopHost() {
    // The windows go first, while the web context, the executors and the core thread they use
    // still exist.
    windows_.clear();
    // The handlers carry this as their data, and the context may live on through a reference held
    // elsewhere.
    g_signal_handlers_disconnect_by_data(context_.get(), this);
}

int DesktopHost::run() {
    if (auto opened = openWindow({.label = "main", .address = std::string(appOrigin) + "/"}); !opened) {
        throw StartError(opened.error());
    }
    // Returns after windowDestroyed has quit the loop.
    gtk_main();
    return 0;
}

std::expected<void, std::string> DesktopHost::openWindow(WindowOptions options) {
    // Label and address are checked before a window is created, so a refused request leaves the
    // map as it was.
    if (isWindowOpen(options.label)) {
        return std::unexpected("a window with the label " + options.label + " is already open");
    }
    auto address = appAddressOf(options.address);
    if (!address) {
        return std::unexpected(address.error());
    }
    options.address = std::move(*address);
    const std::string label = options.label;
    windows_.emplace(label, std::make_unique<AppWindow>(*this, options));
    // Comes after the insertion, so the list names the new window too.
    pushWindowLabels();
    return {};
}

bool DesktopHost::isWindowOpen(std::string_view label) const {
    return windows_.contains(label);
}

void DesktopHost::pushToAll(std::string_view kind, const std::string& json) const {
    for (const auto& [label, window] : windows_) {
        window->push(kind, json);
    }
}

void DesktopHost::pushWindowLabels() const {
    // The map is sorted by label, so open windows main and automation-1 give
    // ["automation-1","main"].
    nlohmann::json labels = nlohmann::json::array();
    for (const auto& [label, window] : windows_) {
        labels.push_back(label);
    }
    pushToAll("windows", labels.dump());
}

void DesktopHost::windowDestroyed(const std::string& label) {
    const auto found = windows_.find(label);
    // A label that is no longer in the map is ignored, so a repeated call has no effect.
    if (found == windows_.end()) {
        return;
    }
    // The window object is deleted after the destroy signal has run its course.
    std::shared_ptr<AppWindow> closing(std::move(found->second));
    // Erasing before the push keeps the closing window out of the list and out of the recipients.
    windows_.erase(found);
    // The closure keeps the window alive until the main loop has run it. The pointer is shared
    // because std::function needs a copyable closure, which a unique_ptr would prevent.
    executor_.post([closing] {});
    pushWindowLabels();
    if (windows_.empty()) {
        gtk_main_quit();
    }
}

WebKitWebView* DesktopHost::viewForAutomation() {
    // The first request gets the open main window; the next ones open automation-1, automation-2
    // and so on. If main is not open, the new window takes that label instead and the counter
    // stays put.
    if (!mainGivenToAutomation_) {
        mainGivenToAutomation_ = true;
        if (const auto main = windows_.find("main"); main != windows_.end()) {
            return main->second->view();
        }
    }
    const std::string label = isWindowOpen("main") ? "automation-" + std::to_string(++automationWindows_) : "main";
    if (!openWindow({.label = label, .address = std::string(appOrigin) + "/"})) {
        return nullptr;
    }
    return windows_.at(label)->view();
}

void DesktopHost::automationStartedCb(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, "streamsift");
    webkit_application_info_set_version(info, STREAMSIFT_VERSION_MAJOR, STREAMSIFT_VERSION_MINOR,
                                        STREAMSIFT_VERSION_PATCH);
    webkit_automation_session_set_application_info(session, info);
    // The session holds its own reference to the info by now.
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(createWebViewCb), self);
}

WebKitWebView* DesktopHost::createWebViewCb(WebKitAutomationSession*, gpointer self) {
    return static_cast<DesktopHost*>(self)->viewForAutomation();
}

} // namespace streamsift::host
