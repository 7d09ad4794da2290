/** How many commands the terminal remembers per project. */
export const TERMINAL_HISTORY_LIMIT = 200;

/** The store's key-value entries that hold the histories, one per project folder. */
const KEY_PREFIX = "terminal_history:";

/**
 * The key of a project's history; commands run without a project share the
 * key of the empty path.
 *
 * @example historyKey("/work/app") // "terminal_history:/work/app"
 */
export function historyKey(projectPath: string): string {
  return KEY_PREFIX + projectPath;
}

/** The stored histories by project path; an entry that is not a list of texts is ignored. */
export function historiesFromKv(kv: Record<string, string>): Record<string, string[]> {
  const result: Record<string, string[]> = {};
  for (const [key, value] of Object.entries(kv)) {
    if (!key.startsWith(KEY_PREFIX)) continue;
    try {
      const parsed: unknown = JSON.parse(value);
      if (Array.isArray(parsed) && parsed.every((item) => typeof item === "string")) {
        result[key.slice(KEY_PREFIX.length)] = parsed.slice(-TERMINAL_HISTORY_LIMIT);
      }
    } catch {
      // A damaged entry starts the history afresh.
    }
  }
  return result;
}

/**
 * The history with a command added as the newest; the same command twice in
 * a row is kept once, and only the newest TERMINAL_HISTORY_LIMIT stay.
 *
 * @example withCommand(["ls", "make"], "make") // ["ls", "make"]
 */
export function withCommand(history: readonly string[], command: string): string[] {
  if (history[history.length - 1] === command) return [...history];
  return [...history, command].slice(-TERMINAL_HISTORY_LIMIT);
}

/**
 * Where Up (-1) or Down (+1) leads in the history from `position`: an index
 * into it, or null for the line being typed, which is below the newest entry.
 *
 * @example stepHistory(["a", "b"], null, -1) // 1
 * @example stepHistory(["a", "b"], 0, -1) // 0
 * @example stepHistory(["a", "b"], 1, 1) // null
 */
export function stepHistory(
  history: readonly string[],
  position: number | null,
  direction: -1 | 1,
): number | null {
  if (history.length === 0) return null;
  if (position === null) return direction < 0 ? history.length - 1 : null;
  const next = position + direction;
  if (next < 0) return 0;
  return next >= history.length ? null : next;
}
