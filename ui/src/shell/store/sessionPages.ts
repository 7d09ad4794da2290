import {
  localListSessionsPage,
  localSearchMessages,
  type LocalSessionRecord,
  type MessageSearchHit,
  type SessionCursor,
} from "../../bridge";
import { sessionFromRecord, type ChatSession } from "../sessions";
import type { StoreAccess } from "./storeAccess";
import type { StoreQueue } from "./storeQueue";

/** Sessions the boot snapshot carries; a full snapshot means more may be stored. */
export const BOOT_SESSION_COUNT = 100;
/** Sessions read per page as the sidebar scrolls. */
export const SESSION_PAGE_SIZE = 100;
/** Sessions a message search answers with. */
export const SEARCH_RESULT_LIMIT = 30;

/**
 * Where the sessions after the boot snapshot start: after its last session
 * when the snapshot was full, else nowhere (every stored session is listed).
 */
export function nextSessionsAfter(records: readonly LocalSessionRecord[]): SessionCursor | null {
  const last = records.at(-1);
  if (records.length < BOOT_SESSION_COUNT || !last) return null;
  return { pinned: last.pinned, updated_at: last.updated_at, id: last.id };
}

export type SessionPageAccess = Pick<StoreAccess, "state" | "set"> & { queue: StoreQueue };

/** The stored sessions beyond the boot snapshot, read page by page, and the search over all messages. */
export class SessionPages {
  constructor(private readonly access: SessionPageAccess) {}

  /** Appends the next page of stored sessions; does nothing while one is read or when all are listed. */
  async loadMore(): Promise<void> {
    const { sessionsNext, sessionsLoading } = this.access.state();
    if (sessionsNext === null || sessionsLoading) return;
    this.access.set({ sessionsLoading: true });
    try {
      const page = await this.access.queue.run(() =>
        localListSessionsPage(null, sessionsNext, SESSION_PAGE_SIZE),
      );
      this.access.set((state) => ({
        sessions: withRecords(state.sessions, page.sessions),
        sessionsNext: page.next,
        sessionsLoading: false,
      }));
    } catch {
      // The same page is asked for again at the next scroll.
      this.access.set({ sessionsLoading: false });
    }
  }

  /** Stored sessions whose messages hold every word of the query, best first; none on a failure. */
  async search(query: string): Promise<MessageSearchHit[]> {
    if (query.trim() === "") return [];
    try {
      return await this.access.queue.run(() => localSearchMessages(query, SEARCH_RESULT_LIMIT));
    } catch {
      return [];
    }
  }

  /** Lists a found session that no page has brought yet, at the end of the list. */
  include(record: LocalSessionRecord): void {
    this.access.set((state) => ({ sessions: withRecords(state.sessions, [record]) }));
  }
}

/** The list with the stored sessions it does not hold yet appended, in their order. */
function withRecords(
  sessions: readonly ChatSession[],
  records: readonly LocalSessionRecord[],
): ChatSession[] {
  const known = new Set(sessions.map((session) => session.id));
  const added = records.filter((record) => !known.has(record.id)).map(sessionFromRecord);
  return added.length === 0 ? [...sessions] : [...sessions, ...added];
}
