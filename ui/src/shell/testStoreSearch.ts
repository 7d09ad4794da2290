// The paged session list and the message search of the test core, answering
// as the native store does (checked against it by the shared table of calls in
// tests/store/shared). The ranking is the core's: among the newest 2000
// matching messages, the densest match (matched words per word) first, the
// newer among equals; the snippet is simpler (the message's start).
import type {
  LocalMessageRecord,
  LocalSessionRecord,
  MessageSearchHit,
  SessionCursor,
  SessionPage,
} from "../bridge";

const MAX_PAGE = 500;
const MAX_RESULTS = 100;
const MAX_TERMS = 16;
/** The newest matching messages that are ranked; older matches are not searched. */
const SEARCH_CANDIDATES = 2000;

function withCount(
  session: LocalSessionRecord,
  messages: Map<string, LocalMessageRecord>,
): LocalSessionRecord {
  let count = 0;
  for (const message of messages.values()) if (message.session_id === session.id) count += 1;
  return { ...session, message_count: count };
}

/** The list's order: pinned first, then the most recently updated, then by id, descending. */
function compareSessions(a: LocalSessionRecord, b: LocalSessionRecord): number {
  if (a.pinned !== b.pinned) return a.pinned ? -1 : 1;
  if (a.updated_at !== b.updated_at) return b.updated_at - a.updated_at;
  return a.id < b.id ? 1 : a.id > b.id ? -1 : 0;
}

function isAfter(session: LocalSessionRecord, cursor: SessionCursor): boolean {
  return compareSessions(session, { ...session, ...cursor }) > 0;
}

/**
 * The sessions of the boot snapshot: the first hundred by pin and update time,
 * as the core gives them (ties keep the order they were stored in).
 */
export function bootSessions(sessions: readonly LocalSessionRecord[]): LocalSessionRecord[] {
  return [...sessions]
    .sort((a, b) => Number(b.pinned) - Number(a.pinned) || b.updated_at - a.updated_at)
    .slice(0, 100);
}

export function answerSessionPage(
  sessions: readonly LocalSessionRecord[],
  messages: Map<string, LocalMessageRecord>,
  projectPath: string | null | undefined,
  after: SessionCursor | null | undefined,
  limit: number,
): Promise<SessionPage> {
  if (!Number.isInteger(limit) || limit < 1 || limit > MAX_PAGE)
    return Promise.reject(`Недопустимый размер страницы: ${limit}`);
  const listed = sessions
    .filter((session) => projectPath == null || session.project_path === projectPath)
    .filter((session) => !after || isAfter(session, after))
    .sort(compareSessions);
  const page = listed.slice(0, limit).map((session) => withCount(session, messages));
  const last = page.at(-1);
  const next =
    listed.length > limit && last
      ? { pinned: last.pinned, updated_at: last.updated_at, id: last.id }
      : null;
  return Promise.resolve({ sessions: page, next });
}

/** Words of a text as the index splits them: letters and digits, lower case, without accents. */
function tokens(text: string): string[] {
  return (
    text
      .normalize("NFD")
      .replace(/\p{M}/gu, "")
      .toLowerCase()
      .match(/[\p{L}\p{N}]+/gu) ?? []
  );
}

/** Where a query word (its tokens, the last one a prefix) occurs in a message's tokens. */
function occurrences(words: readonly string[], phrase: readonly string[]): number {
  if (phrase.length === 0) return 0;
  let found = 0;
  for (let at = 0; at + phrase.length <= words.length; at += 1) {
    const fits = phrase.every((token, offset) => {
      const word = words[at + offset] ?? "";
      return offset === phrase.length - 1 ? word.startsWith(token) : word === token;
    });
    if (fits) found += 1;
  }
  return found;
}

export function answerMessageSearch(
  sessions: readonly LocalSessionRecord[],
  messages: Map<string, LocalMessageRecord>,
  query: string,
  limit: number,
): Promise<MessageSearchHit[]> {
  if (!Number.isInteger(limit) || limit < 1 || limit > MAX_RESULTS)
    return Promise.reject(`Недопустимое число результатов: ${limit}`);
  const phrases = query
    .split(/\s+/)
    .filter((word) => word !== "")
    .slice(0, MAX_TERMS)
    .map(tokens);
  if (phrases.length === 0) return Promise.resolve([]);
  // Messages in the order they were first stored, as the index's rows; the
  // newest first.
  const stored = [...messages.values()];
  const best = new Map<string, { message: LocalMessageRecord; score: number; order: number }>();
  let candidates = 0;
  for (let order = stored.length - 1; order >= 0 && candidates < SEARCH_CANDIDATES; order -= 1) {
    const message = stored[order] as LocalMessageRecord;
    const words = tokens(message.content);
    const counts = phrases.map((phrase) => occurrences(words, phrase));
    if (counts.some((count) => count === 0)) continue;
    candidates += 1;
    const score = counts.reduce((sum, count) => sum + count, 0) / Math.max(1, words.length);
    const current = best.get(message.session_id);
    if (!current || score > current.score) best.set(message.session_id, { message, score, order });
  }
  const byId = new Map(sessions.map((session) => [session.id, session]));
  const hits = [...best.entries()]
    .filter(([id]) => byId.has(id))
    .sort(([, x], [, y]) => y.score - x.score || y.order - x.order)
    .slice(0, limit)
    .map(([id, { message }]) => {
      const session = byId.get(id) as LocalSessionRecord;
      return {
        session: withCount(session, messages),
        message_id: message.id,
        snippet:
          message.content.length > 120 ? `${message.content.slice(0, 120)}…` : message.content,
      };
    });
  return Promise.resolve(hits);
}
