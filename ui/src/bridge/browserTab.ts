/** Opens an address in a new browser tab with no opener and no referrer. */
export function openBrowserTab(url: string): void {
  window.open(url, "_blank", "noopener,noreferrer");
}
