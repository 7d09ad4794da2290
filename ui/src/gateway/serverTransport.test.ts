// @vitest-environment node
import { describe, expect, it } from "vitest";

import type { NativeBridge } from "../bridge/nativeBridge";
import { coreServerFetch, SERVER_DATA_EVENT, SERVER_END_EVENT } from "./serverTransport";

/**
 * A bridge whose core answers by a script: `start` runs when the request is
 * started and may tell events before the id is returned, as the core's thread can.
 */
function scriptedBridge(start: (tell: (event: string, payload: unknown) => void) => void) {
  const handlers = new Map<string, Set<(payload: unknown) => void>>();
  const calls: Array<[string, Record<string, unknown>]> = [];
  const tell = (event: string, payload: unknown) => {
    for (const handler of handlers.get(event) ?? []) handler(payload);
  };
  const bridge: NativeBridge = {
    transport: "loopback",
    invoke: (name, args) => {
      calls.push([name, args]);
      if (name === "start_model_server_request") {
        start(tell);
        return Promise.resolve({ id: "srv-1" });
      }
      return Promise.resolve(true);
    },
    listen: (event, handler) => {
      const set = handlers.get(event) ?? new Set();
      set.add(handler);
      handlers.set(event, set);
      return Promise.resolve(() => set.delete(handler));
    },
    window: () => Promise.resolve(null),
    openUrl: () => Promise.resolve(null),
  };
  const listening = () => [...handlers.values()].reduce((sum, set) => sum + set.size, 0);
  return { bridge, calls, tell, listening };
}

describe("requests made by the core", () => {
  it("takes events told before the id arrived, ignores other requests', and ends the body", async () => {
    const { bridge, calls, listening } = scriptedBridge((tell) => {
      tell(SERVER_DATA_EVENT, { id: "srv-1", status: 200, text: "data: a\n" });
      tell(SERVER_DATA_EVENT, { id: "srv-9", status: 200, text: "other" });
      tell(SERVER_DATA_EVENT, { id: "srv-1", status: 200, text: "data: б\n" });
      tell(SERVER_END_EVENT, { id: "srv-1", status: 200, error: null, cancelled: false });
    });
    const response = await coreServerFetch(bridge)("http://h/v1/chat/completions", {
      method: "POST",
      body: "{}",
      keyName: "zv_secret_model_server_a",
    });
    expect(response.status).toBe(200);
    expect(await response.text()).toBe("data: a\ndata: б\n");
    expect(calls[0]).toEqual([
      "start_model_server_request",
      {
        url: "http://h/v1/chat/completions",
        method: "POST",
        body: "{}",
        keyName: "zv_secret_model_server_a",
      },
    ]);
    expect(listening()).toBe(0);
  });

  it("answers an error status with its body, and a transfer failure as a TypeError", async () => {
    const refused = scriptedBridge((tell) => {
      tell(SERVER_END_EVENT, { id: "srv-1", status: 401, error: null, cancelled: false });
    });
    const response = await coreServerFetch(refused.bridge)("http://h/v1/models", { method: "GET" });
    expect(response.status).toBe(401);
    expect(await response.text()).toBe("");

    const unreachable = scriptedBridge((tell) => {
      tell(SERVER_END_EVENT, {
        id: "srv-1",
        status: 0,
        error: "Couldn't connect",
        cancelled: false,
      });
    });
    await expect(
      coreServerFetch(unreachable.bridge)("http://h/v1/models", { method: "GET" }),
    ).rejects.toBeInstanceOf(TypeError);
  });

  it("a cut after the start errors the body; an abort cancels the core's request once", async () => {
    const cut = scriptedBridge((tell) => {
      tell(SERVER_DATA_EVENT, { id: "srv-1", status: 200, text: "data: a\n" });
      tell(SERVER_END_EVENT, {
        id: "srv-1",
        status: 200,
        error: "connection reset",
        cancelled: false,
      });
    });
    const response = await coreServerFetch(cut.bridge)("http://h/v1/x", { method: "GET" });
    await expect(response.text()).rejects.toBeInstanceOf(TypeError);

    const silent = scriptedBridge(() => undefined);
    const controller = new AbortController();
    const pending = coreServerFetch(silent.bridge)("http://h/v1/x", {
      method: "GET",
      signal: controller.signal,
    });
    await new Promise((resolve) => setTimeout(resolve, 0));
    controller.abort();
    await expect(pending).rejects.toHaveProperty("name", "AbortError");
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(silent.calls.filter(([name]) => name === "cancel_model_server_request")).toEqual([
      ["cancel_model_server_request", { id: "srv-1" }],
    ]);
    expect(silent.listening()).toBe(0);
  });
});
