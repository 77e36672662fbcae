#pragma once

#include "core/net/http_client.h"
#include "host/app_window.h"
#include "host/asset_store.h"
#include "host/cross_thread_services.h"
#include "host/glib_executor.h"
#include "host/gobject_ptr.h"
#include "host/native_services.h"
#include "host/worker_thread.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <expected>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace streamsift::host {

// A failure to start: the process reports it and exits with a non-zero status.
class StartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The process: the web view's data folder, the app scheme, the windows and the
// event loop, which ends when the last window has closed.
class DesktopHost {
public:
    DesktopHost(HttpClient& http, bool automation);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Opens the main window and runs the event loop; the exit status.
    int run();

    // Fails naming the label when a window with it is open.
    std::expected<void, std::string> openWindow(WindowOptions options);
    bool isWindowOpen(std::string_view label) const;
    void pushToAll(std::string_view kind, const std::string& json) const;
    void windowDestroyed(const std::string& label);

    WebKitWebContext* webContext() const { return context_.get(); }
    bool automation() const { return automation_; }
    // Whether the only graphics devices draw in software.
    bool softwareGraphics() const { return softwareGraphics_; }
    GdkPixbuf* icon() const { return icon_.get(); }
    // The GTK thread's executor.
    Executor& executor() { return executor_; }
    HttpClient& http() { return http_; }
    NativeServices& services() { return services_; }
    // Where the windows' MainContexts live, and the services they call from there.
    Executor& coreThread() { return coreThread_; }
    HostServices& coreServices() { return coreServices_; }

private:
    static void automationStartedCb(WebKitWebContext* context, WebKitAutomationSession* session, gpointer self);
    static WebKitWebView* createWebViewCb(WebKitAutomationSession* session, gpointer self);

    WebKitWebView* viewForAutomation();
    void pushWindowLabels() const;

    GLibExecutor executor_;
    HttpClient& http_;
    NativeServices services_{executor_};
    // Destroyed after the windows, which hand it their contexts to free, and
    // before the services its last work may call.
    CrossThreadServices coreServices_{services_, executor_, coreThread_};
    WorkerThread coreThread_;
    AssetStore assets_;
    bool automation_;
    bool softwareGraphics_;
    GObjectPtr<WebKitWebContext> context_;
    GObjectPtr<GdkPixbuf> icon_;
    std::map<std::string, std::unique_ptr<AppWindow>, std::less<>> windows_;
    // The main window is the first browsing context a WebDriver session gets.
    bool mainGivenToAutomation_ = false;
    int automationWindows_ = 0;
};

} // namespace streamsift::host
