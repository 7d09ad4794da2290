export const DEFAULT_OLLAMA_URL = "http://127.0.0.1:11434";

/** Browser-storage key of the chosen address. */
export const OLLAMA_URL_KEY = "zv_ollama_url";

/**
 * The address without surrounding blanks and trailing slashes, with "http://"
 * added when it names no scheme; empty gives the default.
 *
 * @example normalizeOllamaUrl("127.0.0.1:11500/") // "http://127.0.0.1:11500"
 */
export function normalizeOllamaUrl(value?: string | null): string {
  const trimmed = (value ?? "").trim().replace(/\/+$/, "");
  if (trimmed === "") return DEFAULT_OLLAMA_URL;
  return /^https?:\/\//i.test(trimmed) ? trimmed : `http://${trimmed}`;
}

/** The saved address, normalised; the default when none is saved or storage fails. */
export function readOllamaUrl(): string {
  try {
    return normalizeOllamaUrl(globalThis.localStorage.getItem(OLLAMA_URL_KEY));
  } catch {
    return DEFAULT_OLLAMA_URL;
  }
}

/** Normalises and saves an address (a storage failure is ignored) and returns it. */
export function saveOllamaUrl(value: string): string {
  const url = normalizeOllamaUrl(value);
  try {
    globalThis.localStorage.setItem(OLLAMA_URL_KEY, url);
  } catch {
    // The address still applies for this run.
  }
  return url;
}
