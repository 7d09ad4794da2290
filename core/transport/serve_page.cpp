#include "core/transport/serve_page.h"

namespace zv {

std::string_view serve_bridge_script() {
  return R"JS((() => {
  "use strict";
  if (window.__ZELVORANT__) return;
  const listeners = new Map();
  let source = null;

  function deliver(text) {
    let message;
    try {
      message = JSON.parse(text);
    } catch {
      return;
    }
    const handlers = listeners.get(message.event);
    if (!handlers) return;
    for (const handler of [...handlers]) {
      try {
        handler(message.payload);
      } catch (error) {
        console.error(error);
      }
    }
  }

  function openEvents() {
    if (source) return;
    source = new EventSource("/__zv/events");
    source.onmessage = (message) => deliver(message.data);
  }

  async function invoke(name, args) {
    let response;
    try {
      response = await fetch("/__zv/invoke", {
        method: "POST",
        credentials: "same-origin",
        cache: "no-store",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify({ name, args: args ?? {} }),
      });
    } catch (error) {
      throw "the studio core is not reachable: " + String((error && error.message) || error);
    }
    if (!response.ok) throw "the studio core refused the call: HTTP " + response.status;
    const reply = await response.json();
    if (reply.ok) return reply.value;
    throw reply.error;
  }

  function listen(event, handler) {
    openEvents();
    let handlers = listeners.get(event);
    if (!handlers) {
      handlers = new Set();
      listeners.set(event, handlers);
    }
    const entry = (payload) => handler(payload);
    handlers.add(entry);
    return Promise.resolve(() => {
      handlers.delete(entry);
    });
  }

  // There is no native window here: window operations do nothing, and URLs
  // are opened by the page itself in a new tab.
  function windowOperation(operation) {
    const answersFalse = operation === "toggle_maximize" || operation === "is_maximized";
    return Promise.resolve(answersFalse ? false : null);
  }

  function openUrl() {
    return Promise.reject("the system opener is not available in the browser");
  }

  Object.defineProperty(window, "__ZELVORANT__", {
    value: Object.freeze({ transport: "loopback", invoke, listen, window: windowOperation, openUrl }),
    writable: false,
    configurable: false,
  });
})();
)JS";
}

std::string inject_bridge_script(std::string_view html) {
  static constexpr std::string_view kTag = R"(<script src="/__zv/bridge.js"></script>)";
  std::string out(html);
  std::size_t head = out.find("<head>");
  if (head != std::string::npos) {
    out.insert(head + 6, kTag);
  } else {
    out.insert(0, kTag);
  }
  return out;
}

}  // namespace zv
