/*
 * Carries out one call of a page and answers it with JSON text or an error. runCommand tries the
 * fixed commands first, then passes names with the ctx. prefix to the window's context, and looks
 * the rest up in a table of handlers. A handler either replies itself or moves the reply into the
 * callback of a native service, which may answer later. Missing or mistyped arguments surface as
 * JSON exceptions, which runCommand turns into an error reply.
 */
#include "host/host_commands.h"

#include "host/app_window.h"
#include "host/desktop_host.h"

#include <gtk/gtk.h>

#include <unordered_map>

namespace streamsift::host {
namespace {

using nlohmann::json;
using Handler = void (*)(AppWindow& window, const json& args, CommandReply& reply);

std::string jsonText(const json& value) {
    // Invalid UTF-8 is written as U+FFFD; the default error handler would throw instead.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// One overload for each result type that answerWith is used with; a result without a value and an
// empty optional both become null.
json toJson(const std::string& value) { return value; }
json toJson(std::monostate) { return nullptr; }
json toJson(const std::optional<std::string>& value) { return value ? json(*value) : json(nullptr); }

// Turns a native service's answer into the page's reply.
template <typename T>
HostServices::Answer<T> answerWith(CommandReply& reply) {
    // Moves the reply out of the handler's reference, so nothing may reply through that reference
    // afterwards. Arguments that can throw have to be read before this point, or the catch in
    // runCommand would have no reply left to use.
    return [reply = std::move(reply)](std::expected<T, std::string> result) {
        if (result) {
            reply(jsonText(toJson(*result)));
        } else {
            reply(std::unexpected(result.error()));
        }
    };
}

void replyNull(CommandReply& reply) {
    // The page parses each text answer as JSON, so a command without a result sends the text null
    // rather than an empty string.
    reply(std::string("null"));
}

std::vector<FileFilter> filtersOf(const json& args) {
    std::vector<FileFilter> filters;
    // No "filters" means an empty list. A filter without "name" throws, one without "extensions"
    // gets none.
    for (const json& filter : args.value("filters", json::array())) {
        filters.push_back({filter.at("name").get<std::string>(),
                           filter.value("extensions", std::vector<std::string>{})});
    }
    return filters;
}

WindowOptions windowOptionsOf(const json& args) {
    WindowOptions options;
    // "label" and "url" are required and throw when absent; the other options keep the defaults of
    // WindowOptions.
    options.label = args.at("label").get<std::string>();
    options.address = args.at("url").get<std::string>();
    options.title = args.value("title", options.title);
    options.width = args.value("width", options.width);
    options.height = args.value("height", options.height);
    options.skipTaskbar = args.value("skipTaskbar", options.skipTaskbar);
    options.decorations = args.value("decorations", options.decorations);
    return options;
}

void startDrag(GtkWindow* window, int button) {
    // The press that asked for the drag happened in the web process; the
    // pointer's current position and the current time stand in for it.
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(window))));
    int x = 0;
    int y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    // Outside the handling of a GTK event the time is GDK_CURRENT_TIME, which GTK accepts in place
    // of a real timestamp.
    gtk_window_begin_move_drag(window, button, x, y, gtk_get_current_event_time());
}

const std::unordered_map<std::string_view, Handler>& handlers() {
    // Built on first use and kept for the whole run. The keys view string literals, and the
    // lambdas capture nothing, which lets them convert to plain function pointers.
    static const std::unordered_map<std::string_view, Handler> table{
        {"os_type", [](AppWindow& window, const json&, CommandReply& reply) {
             window.host().services().osType(answerWith<std::string>(reply));
         }},
        {"downloads_dir", [](AppWindow& window, const json&, CommandReply& reply) {
             window.host().services().downloadsDir(answerWith<std::string>(reply));
         }},
        {"save_dialog", [](AppWindow& window, const json& args, CommandReply& reply) {
             // Both arguments are read into locals first, because the order in which a call's
             // arguments are evaluated is not fixed and answerWith takes the reply away.
             auto defaultPath = args.value("defaultPath", std::string());
             auto filters = filtersOf(args);
             window.host().services().saveDialog(std::move(defaultPath), std::move(filters),
                                                 answerWith<std::optional<std::string>>(reply));
         }},
        {"write_text_file", [](AppWindow& window, const json& args, CommandReply& reply) {
             // Read before answerWith for the same reason: a missing "path" must still find the
             // reply in place.
             auto path = args.at("path").get<std::string>();
             auto text = args.at("text").get<std::string>();
             window.host().services().writeTextFile(std::move(path), std::move(text),
                                                    answerWith<std::monostate>(reply));
         }},
        {"window_minimize", [](AppWindow& window, const json&, CommandReply& reply) {
             gtk_window_iconify(window.window());
             replyNull(reply);
         }},
        {"window_toggle_maximize", [](AppWindow& window, const json&, CommandReply& reply) {
             if (gtk_window_is_maximized(window.window()) != FALSE) {
                 gtk_window_unmaximize(window.window());
             } else {
                 gtk_window_maximize(window.window());
             }
             replyNull(reply);
         }},
        {"window_close", [](AppWindow& window, const json&, CommandReply& reply) {
             // The reply goes out while the window it belongs to is still there.
             replyNull(reply);
             window.close();
         }},
        {"window_set_fullscreen", [](AppWindow& window, const json& args, CommandReply& reply) {
             if (args.at("fullscreen").get<bool>()) {
                 gtk_window_fullscreen(window.window());
             } else {
                 gtk_window_unfullscreen(window.window());
             }
             replyNull(reply);
         }},
        {"window_start_drag", [](AppWindow& window, const json& args, CommandReply& reply) {
             // Without a "button" the drag counts as one of the primary button, number 1.
             startDrag(window.window(), args.value("button", 1));
             replyNull(reply);
         }},
        {"open_window", [](AppWindow& window, const json& args, CommandReply& reply) {
             // A label already in use or an unacceptable address reaches the page as the error of
             // its call.
             if (auto opened = window.host().openWindow(windowOptionsOf(args)); !opened) {
                 reply(std::unexpected(opened.error()));
                 return;
             }
             replyNull(reply);
         }},
        {"is_window_open", [](AppWindow& window, const json& args, CommandReply& reply) {
             // The bool converts to a JSON value, so the page receives true or false.
             reply(jsonText(window.host().isWindowOpen(args.at("label").get<std::string>())));
         }},
        {"broadcast_event", [](AppWindow& window, const json& args, CommandReply& reply) {
             // Becomes an object such as {"name":"saved","payload":null}, with null standing for a
             // payload that was not given.
             const json event{{"name", args.at("name").get<std::string>()}, {"payload", args.value("payload", json())}};
             // Goes to every open window, the sender included.
             window.host().pushToAll("event", jsonText(event));
             replyNull(reply);
         }},
    };
    return table;
}

} // namespace

void runCommand(AppWindow& window, ChannelCall call, CommandReply reply) {
    static constexpr std::string_view contextPrefix = "ctx.";
    if (const auto answer = fixedCommandAnswer(call.command)) {
        // The number's digits are already valid JSON: now_mod answers with the text 1.
        reply(std::to_string(*answer));
        return;
    }
    if (call.command.starts_with(contextPrefix)) {
        // An operation MainContext does not have is a command like any other unknown one.
        const std::string_view operation = std::string_view(call.command).substr(contextPrefix.size());
        if (!MainContext::hasOperation(operation)) {
            // The error names the command as it was sent, prefix included.
            reply(std::unexpected(commandNotFound(call.command)));
            return;
        }
        // The operation is only a view into call.command, which ends with this function, so an
        // owned copy is passed on.
        window.invokeContext(std::string(operation), std::move(call.args), std::move(reply));
        return;
    }
    const auto handler = handlers().find(call.command);
    if (handler == handlers().end()) {
        reply(std::unexpected(commandNotFound(call.command)));
        return;
    }
    try {
        // A call such as window_set_fullscreen with "fullscreen" set to "yes" throws in get,
        // before the window is touched, and is answered below. Args that are not an object throw
        // in the same way once a handler reads from them.
        handler->second(window, call.args, reply);
    } catch (const nlohmann::json::exception& error) {
        reply(std::unexpected("invalid arguments of " + call.command + ": " + error.what()));
    }
}

} // namespace streamsift::host
