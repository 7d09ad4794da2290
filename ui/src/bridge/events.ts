import { getNativeBridge } from "./nativeBridge";
import type { BrowserAuthResult } from "./types";

/** The event the core sends when a browser sign-in completes. */
export const AUTH_CALLBACK_EVENT = "zelvorant-auth-callback";

function isAuthResultWithToken(payload: unknown): payload is BrowserAuthResult {
  if (typeof payload !== "object" || payload === null) return false;
  const token = (payload as { token?: unknown }).token;
  return typeof token === "string" && token !== "";
}

/**
 * Subscribes to completed browser sign-ins. The handler only sees payloads
 * that carry a non-empty token. Resolves with the function that ends the
 * subscription (one that does nothing outside the native shell).
 */
export function listenAuthCallback(
  handler: (result: BrowserAuthResult) => void,
): Promise<() => void> {
  const bridge = getNativeBridge();
  if (bridge === null) return Promise.resolve(() => undefined);
  return bridge.listen(AUTH_CALLBACK_EVENT, (payload) => {
    if (isAuthResultWithToken(payload)) handler(payload);
  });
}
