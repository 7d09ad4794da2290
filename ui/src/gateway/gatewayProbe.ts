import { normalizeGatewayUrl } from "./gatewayUrl";

/** How long a health check waits for the gateway's whole answer. */
export const HEALTH_TIMEOUT_MS = 2500;

function hasBlankOrControl(text: string): boolean {
  for (let index = 0; index < text.length; index += 1) {
    const code = text.charCodeAt(index);
    if (code <= 0x20 || code === 0x7f || /\s/.test(text.charAt(index))) return true;
  }
  return false;
}

/**
 * A gateway address as typed into the settings: surrounding blanks and
 * trailing slashes removed; null unless it is an http or https URL with a
 * host (and no user name or password, which would end up stored in clear).
 *
 * @example checkedGatewayAddress(" http://127.0.0.1:8787/ ") // "http://127.0.0.1:8787"
 * @example checkedGatewayAddress("gw.example.org") // null
 */
export function checkedGatewayAddress(text: string): string | null {
  const trimmed = text.trim();
  if (!/^https?:\/\//i.test(trimmed) || hasBlankOrControl(trimmed)) return null;
  let url: URL;
  try {
    url = new URL(trimmed);
  } catch {
    return null;
  }
  if (!url.hostname || url.username || url.password) return null;
  return normalizeGatewayUrl(trimmed);
}

/** What the gateway's health check answered, for the settings to show. */
export interface GatewayProbe {
  /** The check answered with a 2xx status. */
  ok: boolean;
  /** The HTTP status; null when nothing answered. */
  status: number | null;
  /** The start of the answer's body, or the network's reason when nothing answered. */
  detail: string;
}

/** The longest piece of the health answer shown. */
export const PROBE_DETAIL_CHARS = 160;

/** Asks the gateway's health check at `address` (the default gateway when absent; 2.5 s at most). Never fails. */
export async function probeGatewayHealth(address?: string | null): Promise<GatewayProbe> {
  const controller = new AbortController();
  const timer = setTimeout(() => {
    controller.abort();
  }, HEALTH_TIMEOUT_MS);
  try {
    const response = await fetch(`${normalizeGatewayUrl(address)}/health`, {
      signal: controller.signal,
    });
    const body = await response.text();
    const detail = body.replace(/\s+/g, " ").trim().slice(0, PROBE_DETAIL_CHARS);
    return { ok: response.ok, status: response.status, detail };
  } catch (error) {
    const timedOut = controller.signal.aborted;
    return {
      ok: false,
      status: null,
      detail: timedOut ? "timeout" : error instanceof Error ? error.message : "",
    };
  } finally {
    clearTimeout(timer);
  }
}
