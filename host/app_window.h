#pragma once

#include "core/state/main_context.h"
#include "host/gobject_ptr.h"
#include "host/page_reply.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace streamsift::host {

class DesktopHost;
struct ChannelCall;

// How a window looks; what a caller leaves out is that of the main window.
struct WindowOptions {
    std::string label;
    std::string address; // an app-scheme address
    std::string title = "streamsift-desktop";
    int width = 1024;
    int height = 800;
    bool skipTaskbar = false;
    bool decorations = false;
};

// One top-level window: its GTK window, its web view on the app scheme, the
// message channel of its page and the page's MainContext.
class AppWindow {
public:
    AppWindow(DesktopHost& host, const WindowOptions& options);
    ~AppWindow();
    AppWindow(const AppWindow&) = delete;
    AppWindow& operator=(const AppWindow&) = delete;

    const std::string& label() const { return label_; }
    WebKitWebView* view() const { return view_.get(); }
    GtkWindow* window() const { return window_; }
    DesktopHost& host() const { return host_; }
    // Runs MainContext operation `operation` on the core thread; the reply
    // comes back on this thread.
    void invokeContext(std::string operation, nlohmann::json args, CommandReply reply);

    // Hands the page a push: window.streamsift.__receive_<kind>(json).
    void push(std::string_view kind, const std::string& json) const;
    void close() const;

private:
    static gboolean messageCb(WebKitUserContentManager* manager, JSCValue* message, WebKitScriptMessageReply* reply,
                              gpointer self);
    static gboolean decidePolicyCb(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
    static void loadChangedCb(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
    static void viewCloseCb(WebKitWebView* view, gpointer self);
    static void destroyCb(GtkWidget* widget, gpointer self);

    GObjectPtr<WebKitUserContentManager> newContentManager();
    void onMessage(JSCValue* message, CommandReply reply);
    bool allowNavigation(WebKitNavigationPolicyDecision* decision, bool newWindow) const;
    void resetContext();
    void releaseContext();
    void answer(std::uint64_t id, CommandResult result);

    DesktopHost& host_;
    std::string label_;
    GObjectPtr<WebKitUserContentManager> content_;
    GObjectPtr<WebKitWebView> view_;
    GtkWindow* window_ = nullptr; // owned by GTK until it is destroyed
    // Lives on the core thread: created here, used and destroyed there.
    std::shared_ptr<MainContext> context_;
    // Counts the contexts, so that the patches of one a page load replaced go nowhere.
    std::uint64_t contextGeneration_ = 0;
    // The page's calls waiting for MainContext's answer, kept on this thread
    // because a reply must be answered and freed where WebKit lives.
    std::map<std::uint64_t, CommandReply> pendingReplies_;
    std::uint64_t nextReplyId_ = 1;
    std::shared_ptr<AppWindow*> self_ = std::make_shared<AppWindow*>(this); // work posted back holds a weak reference
};

} // namespace streamsift::host
