import { vi } from "vitest";

import type { NativeBridge, WindowOperation } from "./nativeBridge";

export interface RecordedCall {
  name: string;
  args: Record<string, unknown>;
}

/**
 * Installs a bridge object in the page the way a native transport does, with
 * the core's answers given by `answer`. Returns the calls it received.
 */
export function installTestBridge(
  answer: (call: RecordedCall) => Promise<unknown> = () => Promise.resolve(null),
) {
  const calls: RecordedCall[] = [];
  const handlers = new Map<string, Set<(payload: unknown) => void>>();
  const bridge = {
    transport: "test",
    invoke: vi.fn((name: string, args: Record<string, unknown>) => {
      const call = { name, args };
      calls.push(call);
      return answer(call);
    }),
    listen: vi.fn((event: string, handler: (payload: unknown) => void) => {
      const set = handlers.get(event) ?? new Set();
      set.add(handler);
      handlers.set(event, set);
      return Promise.resolve(() => {
        set.delete(handler);
      });
    }),
    window: vi.fn((_operation: WindowOperation): Promise<unknown> => Promise.resolve(null)),
    openUrl: vi.fn((_url: string): Promise<unknown> => Promise.resolve(null)),
  } satisfies NativeBridge;
  window.__ZELVORANT__ = bridge;
  const emit = (event: string, payload: unknown) => {
    for (const handler of handlers.get(event) ?? []) handler(payload);
  };
  return { bridge, calls, emit };
}

export function removeTestBridge(): void {
  delete window.__ZELVORANT__;
}
