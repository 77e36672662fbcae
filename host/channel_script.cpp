#include "host/channel_script.h"

namespace streamsift::host {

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
  const asError = (failure) => failure instanceof Error ? failure : new Error(String(failure));
  const channel = {
    invoke(command, args) {
      return handler.postMessage(JSON.stringify({ command, args: args ?? {} })).then(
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
    return script;
}

} // namespace streamsift::host
