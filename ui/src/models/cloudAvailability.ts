import type { TextKey } from "../i18n";

/** What cloud models need: a confirmed account and a reachable gateway. */
export interface CloudInputs {
  token: string | null;
  authenticated: boolean;
  gatewayOnline: boolean;
}

/**
 * Why cloud models cannot be used right now, as the key of the text that
 * says so; null when they can. Without an account (working locally) the
 * answer is to sign in; with one, the gateway is out of reach.
 */
export function cloudUnavailableReason(inputs: CloudInputs): TextKey | null {
  if (!inputs.token || !inputs.authenticated) return "models.cloudSignedOut";
  if (!inputs.gatewayOnline) return "models.cloudOffline";
  return null;
}
