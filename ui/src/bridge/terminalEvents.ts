import { getNativeBridge } from "./nativeBridge";
import type { TerminalExitEvent, TerminalOutputEvent } from "./types";

export const TERMINAL_OUTPUT_EVENT = "terminal-output";
export const TERMINAL_EXIT_EVENT = "terminal-exit";

function isOutput(payload: unknown): payload is TerminalOutputEvent {
  if (typeof payload !== "object" || payload === null) return false;
  const event = payload as Partial<TerminalOutputEvent>;
  return (
    typeof event.id === "string" &&
    (event.stream === "stdout" || event.stream === "stderr") &&
    typeof event.text === "string" &&
    typeof event.seq === "number"
  );
}

function isExit(payload: unknown): payload is TerminalExitEvent {
  if (typeof payload !== "object" || payload === null) return false;
  const event = payload as Partial<TerminalExitEvent>;
  return (
    typeof event.id === "string" &&
    typeof event.exit_code === "number" &&
    typeof event.seq === "number"
  );
}

export interface TerminalEventHandlers {
  output: (event: TerminalOutputEvent) => void;
  exit: (event: TerminalExitEvent) => void;
}

/**
 * Subscribes to the output and ends of terminal runs; payloads of another
 * shape are ignored. Resolves with the function that ends both
 * subscriptions (one that does nothing outside the native shell).
 */
export async function listenTerminal(handlers: TerminalEventHandlers): Promise<() => void> {
  const bridge = getNativeBridge();
  if (bridge === null) return () => undefined;
  const stops = await Promise.all([
    bridge.listen(TERMINAL_OUTPUT_EVENT, (payload) => {
      if (isOutput(payload)) handlers.output(payload);
    }),
    bridge.listen(TERMINAL_EXIT_EVENT, (payload) => {
      if (isExit(payload)) handlers.exit(payload);
    }),
  ]);
  return () => {
    for (const stop of stops) stop();
  };
}
