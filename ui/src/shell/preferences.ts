import { isNativeShell, localSetKv } from "../bridge";

export type PreferenceKey =
  | "theme"
  | "gateway_url"
  | "auth_token"
  | "cached_models"
  // The last account the gateway confirmed, shown while it is out of reach.
  | "cached_account"
  // "1" while the user works without an account (local models only).
  | "local_mode"
  // The agent's context: characters of attached files per turn, and the repository map ("0" off).
  | "attachment_budget"
  | "repository_map"
  // The user's model servers as JSON (their keys are secret preferences of their own).
  | "model_servers";

/** Browser-storage key of a preference outside the native shell. */
export function browserPreferenceKey(key: PreferenceKey): string {
  return `zv_${key}`;
}

/**
 * Stores one preference: in the core's key-value table inside the native
 * shell, in the browser storage outside it. Errors are ignored.
 */
export function writePreference(key: PreferenceKey, value: string): void {
  if (isNativeShell()) {
    localSetKv(key, value).catch(() => undefined);
    return;
  }
  try {
    globalThis.localStorage.setItem(browserPreferenceKey(key), value);
  } catch {
    // A preference that cannot be kept only lasts for this run.
  }
}

/** A preference from the browser storage; null when absent or unreadable. */
export function readBrowserPreference(key: PreferenceKey): string | null {
  try {
    return globalThis.localStorage.getItem(browserPreferenceKey(key));
  } catch {
    return null;
  }
}
