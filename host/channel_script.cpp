/*
 * Holds the page's side of the channel, through which calls go out to the message handler and
 * pushes come in to listeners. A call returns a promise that gives the parsed answer, or null when
 * the answer is not text, and rejects with an Error. A push is handed to the listeners registered
 * for its kind at that moment; with none it is dropped, so a page has to subscribe before the push
 * it needs.
 */
#include "host/channel_script.h"

namespace streamsift::host {

// A text of 65536 UTF-16 units stays in the JSON, one of 65537 travels beside it. Running the
// script again in the same page changes nothing, and listeners are called from a copy of their
// set, so one may unsubscribe while a push is being delivered.
std::string_view channelScript() {
    // Answers and pushes arrive as JSON text and are parsed once here, which
    // is far cheaper for large values than building objects on the host side.
    static constexpr std::string_view script = R"js(
(() => {
  if (window.streamsift) {
    return;
  }
  const handler = window.webkit.messageHandlers.streamsift;
  const listeners = new Map([["patch", new Set()], ["event", new Set()], ["windows", new Set()]]);
  const largeText = 64 * 1024;
  const asError = (failure) => failure instanceof Error ? failure : new Error(String(failure));
  const channel = {
    // Long texts (a pasted playlist) travel beside the call's JSON, unquoted,
    // named in order in "large": quoting 14 MB and reading it back out of
    // JSON took longer than the rest of the call.
    invoke(command, args) {
      const plain = {};
      const large = [];
      for (const [name, value] of Object.entries(args ?? {})) {
        if (typeof value === "string" && value.length > largeText) large.push([name, value]);
        else plain[name] = value;
      }
      const call = JSON.stringify(
        large.length ? { command, args: plain, large: large.map(([name]) => name) } : { command, args: plain });
      return handler.postMessage(large.length ? [call, ...large.map(([, value]) => value)] : call).then(
        (text) => (typeof text === "string" ? JSON.parse(text) : null),
        (failure) => { throw asError(failure); });
    },
    on(kind, listener) {
      const set = listeners.get(kind);
      if (!set) {
        throw new Error("unknown push kind: " + kind);
      }
      set.add(listener);
      return () => set.delete(listener);
    },
    __receive_patch(data) { channel.__deliver("patch", data); },
    __receive_event(data) { channel.__deliver("event", data); },
    __receive_windows(data) { channel.__deliver("windows", data); },
    __deliver(kind, data) {
      const set = listeners.get(kind);
      if (!set || set.size === 0) {
        return;
      }
      for (const listener of [...set]) {
        try {
          listener(data);
        } catch (error) {
          console.error("streamsift " + kind + " listener failed:", error);
        }
      }
    },
  };
  Object.defineProperty(window, "streamsift", { value: Object.freeze(channel), enumerable: true });
})();
)js";
    // The view points at a string literal and stays valid for the whole run.
    return script;
}

} // namespace streamsift::host
