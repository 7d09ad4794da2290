/*
 * Supplies the browser side of the loopback transport: a script that defines window.__ZELVORANT__
 * and a helper that puts its tag into the page. The server sends the script unchanged and runs the
 * helper on index.html only. In the page, the script trades the address token for a session
 * secret, sends that secret with command and event requests, and hands incoming events to
 * listeners. Its paths, header name and JSON fields are plain literals, so they must be kept in
 * step with the C++ routes, kSessionHeaderName and the reply encoding.
 */
#include "core/transport/serve_page.h"

namespace zv {

// The script settles its session once per page load. A token in the address is exchanged, and if
// that fails a stored secret is used instead; without a token the stored secret is used directly;
// with neither, the session rejects and each invoke fails with NEW_ADDRESS_TEXT. A stored secret
// the server no longer accepts shows up later, as a 403 from invoke with the same text.
std::string_view serve_bridge_script() {
  // The literal ends only at its JS delimiter, so the script may contain quotes and parentheses
  // freely. The first listen opens the page's single event stream, which is reopened one second
  // after it ends or breaks. Its reader gathers text up to a blank line, matching the frames
  // read_stream writes, and keeps only data lines, so keep-alive comments are dropped.
  return R"JS((() => {
  "use strict";
  if (window.__ZELVORANT__) return;
  // The tab's session secret: kept in session storage so a reload of this tab
  // goes on working, sent only in a header, never in a cookie.
  const SECRET_KEY = "zelvorant.loopback.session";
  const SECRET_HEADER = "X-Zelvorant-Session";
  const NEW_ADDRESS_TEXT =
    "this address was already used or belongs to another run of the studio; " +
    "get a new one with: zelvorant-studio --serve --new-address";
  const listeners = new Map();
  let streaming = false;

  function readStoredSecret() {
    try {
      return sessionStorage.getItem(SECRET_KEY);
    } catch {
      return null;
    }
  }

  // The printed token is good for one exchange; it leaves the address bar and
  // the history before anything else runs.
  function takeAddressToken() {
    const params = new URLSearchParams(location.search);
    const token = params.get("token");
    if (token === null) return null;
    params.delete("token");
    const query = params.toString();
    history.replaceState(history.state, "", location.pathname + (query ? "?" + query : "") + location.hash);
    return token;
  }

  async function exchange(token) {
    const response = await fetch("/__zv/session", {
      method: "POST",
      credentials: "omit",
      cache: "no-store",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ token }),
    });
    if (!response.ok) throw NEW_ADDRESS_TEXT;
    const { secret } = await response.json();
    try {
      sessionStorage.setItem(SECRET_KEY, secret);
    } catch {
      // Without session storage the secret lives as long as this page.
    }
    return secret;
  }

  const session = (() => {
    const token = takeAddressToken();
    const stored = readStoredSecret();
    if (token !== null) return exchange(token).catch((error) => (stored ? stored : Promise.reject(error)));
    return stored ? Promise.resolve(stored) : Promise.reject(NEW_ADDRESS_TEXT);
  })();
  session.catch(() => undefined);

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

  // Server-sent events read with fetch, since EventSource cannot send a header.
  async function readEvents(secret) {
    const response = await fetch("/__zv/events", {
      credentials: "omit",
      cache: "no-store",
      headers: { [SECRET_HEADER]: secret },
    });
    if (!response.ok || !response.body) return;
    const reader = response.body.pipeThrough(new TextDecoderStream()).getReader();
    let buffer = "";
    for (;;) {
      const { value, done } = await reader.read();
      if (done) return;
      buffer += value;
      let end;
      while ((end = buffer.indexOf("\n\n")) >= 0) {
        const block = buffer.slice(0, end);
        buffer = buffer.slice(end + 2);
        const data = block
          .split("\n")
          .filter((line) => line.startsWith("data: "))
          .map((line) => line.slice(6))
          .join("\n");
        if (data) deliver(data);
      }
    }
  }

  async function openEvents() {
    if (streaming) return;
    streaming = true;
    let secret;
    try {
      secret = await session;
    } catch {
      return;
    }
    for (;;) {
      try {
        await readEvents(secret);
      } catch {
        // The stream broke (the studio restarted or the network hiccuped): reconnect.
      }
      await new Promise((resolve) => setTimeout(resolve, 1000));
    }
  }

  async function invoke(name, args) {
    const secret = await session;
    let response;
    try {
      response = await fetch("/__zv/invoke", {
        method: "POST",
        credentials: "omit",
        cache: "no-store",
        headers: { "Content-Type": "application/json", [SECRET_HEADER]: secret },
        body: JSON.stringify({ name, args: args ?? {} }),
      });
    } catch (error) {
      throw "the studio core is not reachable: " + String((error && error.message) || error);
    }
    if (response.status === 403) throw NEW_ADDRESS_TEXT;
    if (!response.ok) throw "the studio core refused the call: HTTP " + response.status;
    const reply = await response.json();
    if (reply.ok) return reply.value;
    throw reply.error;
  }

  function listen(event, handler) {
    void openEvents();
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

// The tag has neither async nor defer, so the browser runs the bridge before it parses further and
// scripts later in the page find window.__ZELVORANT__ ready. Its src must equal kServeBridgePath,
// or route_for sends it to Route::other and the page gets a 403 instead of the script.
std::string inject_bridge_script(std::string_view html) {
  static constexpr std::string_view kTag = R"(<script src="/__zv/bridge.js"></script>)";
  std::string out(html);
  std::size_t head = out.find("<head>");
  if (head != std::string::npos) {
    // Six is the length of "<head>", so the tag lands just inside it: in "<html><head><title>" the
    // match is at 6 and the insertion at 12.
    out.insert(head + 6, kTag);
  } else {
    // Only the literal "<head>" is matched, so a page without one, or with attributes on it, gets
    // the tag at the very front.
    out.insert(0, kTag);
  }
  return out;
}

}  // namespace zv
