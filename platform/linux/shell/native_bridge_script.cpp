/*
 * Holds the script that gives the page its bridge to the window. In the page, invoke, window and
 * openUrl turn into JSON messages through send, which settles a promise from the reply. Events
 * travel the other way: __ZELVORANT_DELIVER__ parses a text and calls the handlers that listen
 * registered for its event.
 */
#include "platform/linux/shell/native_bridge_script.h"

namespace zv::platform {

// The view refers to a string literal and stays valid for the whole run. The handler name inside
// the script must match kBridgeHandlerName, and the kinds invoke, window and open must match
// parse_shell_message.
std::string_view native_bridge_script() {
  // The first check makes a second run harmless, since redefining the fixed properties would
  // throw. Removal from pending decides who settles a call: pagehide clears the set, so a later
  // reply finds no entry and is dropped. deliver walks a copy of the handlers, so one may
  // unsubscribe during an event. listen wraps each handler anew: registered twice, it runs twice,
  // and each returned function removes just its own registration.
  return R"JS((() => {
  "use strict";
  if (window.__ZELVORANT__) return;
  const channel = window.webkit.messageHandlers.zelvorant;
  const pending = new Set();
  const listeners = new Map();
  let unloaded = false;

  // Every message is answered with {"ok":true,"value":...} or
  // {"ok":false,"error":"text"}; a failure rejects with the text itself.
  function send(message) {
    return new Promise((resolve, reject) => {
      if (unloaded) {
        reject("the page was unloaded before the call was made");
        return;
      }
      const entry = { reject };
      pending.add(entry);
      channel.postMessage(JSON.stringify(message)).then(
        (text) => {
          if (!pending.delete(entry)) return;
          const reply = JSON.parse(text);
          if (reply.ok) resolve(reply.value);
          else reject(reply.error);
        },
        (error) => {
          if (!pending.delete(entry)) return;
          reject(String((error && error.message) || error));
        },
      );
    });
  }

  // A reload or navigation ends this page: calls still in flight are rejected,
  // and their late replies are never delivered to the next page.
  window.addEventListener("pagehide", () => {
    unloaded = true;
    for (const entry of pending) entry.reject("the page was reloaded before the command replied");
    pending.clear();
  });

  function deliver(text) {
    const message = JSON.parse(text);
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

  function listen(event, handler) {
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

  Object.defineProperty(window, "__ZELVORANT_DELIVER__", { value: deliver });
  Object.defineProperty(window, "__ZELVORANT__", {
    value: Object.freeze({
      transport: "window",
      invoke: (name, args) => send({ kind: "invoke", name, args: args ?? {} }),
      listen,
      window: (op) => send({ kind: "window", op }),
      openUrl: (url) => send({ kind: "open", url }),
    }),
    writable: false,
    configurable: false,
  });
})();
)JS";
}

}  // namespace zv::platform
