/** The browser-storage key that shortens the gateway's refresh interval (end-to-end tests use it). */
export const GATEWAY_REFRESH_KEY = "zv_gateway_refresh_ms";

/**
 * The gateway refresh interval in force: the stored override when it is a
 * whole number of milliseconds of at least 100, else the usual interval.
 */
export function gatewayRefreshMs(usual: number): number {
  let stored: string | null = null;
  try {
    stored = typeof localStorage === "undefined" ? null : localStorage.getItem(GATEWAY_REFRESH_KEY);
  } catch {
    // Storage that cannot be read leaves the usual interval.
  }
  const value = Number(stored);
  return stored !== null && Number.isInteger(value) && value >= 100 ? value : usual;
}
