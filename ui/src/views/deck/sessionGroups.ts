import { sessionTitle, type ChatSession } from "../../shell/sessions";

export interface SessionGroups {
  pinned: ChatSession[];
  others: ChatSession[];
}

/** Whether a session belongs in the list: private chats never, others once stored or written in. */
function listed(session: ChatSession): boolean {
  return !session.isPrivate && (session.persisted || session.messages.length > 0);
}

/**
 * Whether a session matches a search text (already trimmed and lower-cased) by
 * its title, its project's name or any message loaded in this run.
 */
function matches(session: ChatSession, needle: string): boolean {
  if (sessionTitle(session).toLowerCase().includes(needle)) return true;
  if (session.projectName?.toLowerCase().includes(needle)) return true;
  return session.messages.some((message) => message.content.toLowerCase().includes(needle));
}

/**
 * The sidebar's two groups, pinned first, each in the order of the session list.
 * With a search text, a session is shown when its title, project or loaded
 * messages hold the text, or when the store's search over every stored
 * message found it (`found`, by id).
 *
 * @example sessionGroups(sessions, " Fix ") // sessions titled "Fix login", …
 */
export function sessionGroups(
  sessions: readonly ChatSession[],
  search: string,
  found: ReadonlySet<string> = new Set(),
): SessionGroups {
  const needle = search.trim().toLowerCase();
  const shown = sessions.filter(
    (session) =>
      listed(session) && (needle === "" || found.has(session.id) || matches(session, needle)),
  );
  return {
    pinned: shown.filter((session) => session.pinned),
    others: shown.filter((session) => !session.pinned),
  };
}
