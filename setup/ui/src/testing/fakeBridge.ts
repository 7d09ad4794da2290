/**
 * A stand-in for the installer window's bridge in tests: commands are answered
 * by handlers the test gives (a missing handler rejects as the core rejects an
 * unknown command), and events are delivered on demand.
 */
import type { NativeBridge, WindowOperation } from "../bridge/nativeBridge";

export type Handler = (args: Record<string, unknown>) => unknown;

export interface FakeBridge extends NativeBridge {
  readonly calls: { name: string; args: Record<string, unknown> }[];
  readonly windowCalls: WindowOperation[];
  handlers: Record<string, Handler>;
  emit(event: string, payload: unknown): void;
  listenerCount(event: string): number;
}

export function fakeBridge(handlers: Record<string, Handler> = {}): FakeBridge {
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  const bridge: FakeBridge = {
    transport: "window",
    calls: [],
    windowCalls: [],
    handlers,
    invoke(name, args) {
      bridge.calls.push({ name, args });
      const handler = bridge.handlers[name];
      if (handler === undefined) return Promise.reject(`unknown command: ${name}`);
      try {
        return Promise.resolve(handler(args));
      } catch (error) {
        return Promise.reject(error);
      }
    },
    listen(event, handler) {
      const set = listeners.get(event) ?? new Set();
      listeners.set(event, set);
      set.add(handler);
      return Promise.resolve(() => {
        set.delete(handler);
      });
    },
    window(operation) {
      bridge.windowCalls.push(operation);
      return Promise.resolve(null);
    },
    emit(event, payload) {
      for (const handler of [...(listeners.get(event) ?? [])]) handler(payload);
    },
    listenerCount(event) {
      return listeners.get(event)?.size ?? 0;
    },
  };
  return bridge;
}

/** A promise with its settle functions outside, for commands that answer later. */
export function deferred<T>(): {
  promise: Promise<T>;
  resolve: (value: T) => void;
  reject: (reason: unknown) => void;
} {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}
