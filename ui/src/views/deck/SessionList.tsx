import { Pin, PinOff, Trash2 } from "lucide-react";
import { useMemo, type ReactElement } from "react";

import type { LocalSessionRecord } from "../../bridge";
import { useAppState, useAppStore } from "../../shell/AppStoreContext";
import {
  activeSession,
  sessionFromRecord,
  sessionTitle,
  type ChatSession,
} from "../../shell/sessions";
import { DECK_TEXT } from "./deckTexts";
import { sessionGroups } from "./sessionGroups";
import { useMessageSearch } from "./useMessageSearch";

interface RowProps {
  session: ChatSession;
  active: boolean;
  /** Where the search found the session: its stored form and a snippet of the message. */
  found?: { record: LocalSessionRecord; snippet: string } | undefined;
}

function SessionRow({ session, active, found }: RowProps): ReactElement {
  const store = useAppStore();
  const pinTitle = session.pinned ? DECK_TEXT.unpin : DECK_TEXT.pin;
  return (
    <li className={active ? "zv-session zv-session--active" : "zv-session"}>
      <button
        type="button"
        className="zv-session__open"
        aria-current={active ? "true" : undefined}
        data-testid="session-row"
        onClick={() =>
          void (found ? store.openFoundSession(found.record) : store.selectSession(session.id))
        }
      >
        <span className="zv-session__title">{sessionTitle(session)}</span>
        {session.projectName && <span className="zv-session__project">{session.projectName}</span>}
        {found && found.snippet !== "" && (
          <span className="zv-session__snippet" data-testid="session-snippet">
            {found.snippet}
          </span>
        )}
      </button>
      <span className="zv-session__actions">
        <button
          type="button"
          className="zv-session__action"
          title={pinTitle}
          aria-label={pinTitle}
          onClick={() => void store.toggleSessionPin(session.id)}
        >
          {session.pinned ? <PinOff size={13} /> : <Pin size={13} />}
        </button>
        <button
          type="button"
          className="zv-session__action"
          title={DECK_TEXT.deleteSession}
          aria-label={DECK_TEXT.deleteSession}
          onClick={() => void store.deleteSession(session.id)}
        >
          <Trash2 size={13} />
        </button>
      </span>
    </li>
  );
}

/**
 * The pinned and the other sessions, filtered by the search text: by title,
 * project and loaded messages here, and by every stored message through the
 * store's search, whose sessions not listed yet join the end of their group.
 */
export function SessionList({ search }: { search: string }): ReactElement {
  const sessions = useAppState((state) => state.sessions);
  const activeId = useAppState(
    (state) => activeSession(state.sessions, state.activeSessionId)?.id ?? null,
  );
  const hits = useMessageSearch(search);
  const { pinned, others, foundBy } = useMemo(() => {
    const foundBy = new Map(hits.map((hit) => [hit.session.id, hit]));
    const groups = sessionGroups(sessions, search, new Set(foundBy.keys()));
    const listed = new Set(sessions.map((session) => session.id));
    const unlisted = hits
      .filter((hit) => !listed.has(hit.session.id))
      .map((hit) => sessionFromRecord(hit.session));
    return {
      pinned: [...groups.pinned, ...unlisted.filter((session) => session.pinned)],
      others: [...groups.others, ...unlisted.filter((session) => !session.pinned)],
      foundBy,
    };
  }, [sessions, search, hits]);

  const row = (session: ChatSession) => {
    const hit = foundBy.get(session.id);
    return (
      <SessionRow
        key={session.id}
        session={session}
        active={session.id === activeId}
        found={hit && { record: hit.session, snippet: hit.snippet }}
      />
    );
  };

  if (pinned.length === 0 && others.length === 0) {
    return <p className="zv-sessions__empty">{DECK_TEXT.noSessions}</p>;
  }
  return (
    <div className="zv-sessions" data-testid="session-list">
      {pinned.length > 0 && (
        <section aria-label={DECK_TEXT.pinnedGroup}>
          <h3 className="zv-sessions__group">{DECK_TEXT.pinnedGroup}</h3>
          <ul className="zv-sessions__list">{pinned.map(row)}</ul>
        </section>
      )}
      {others.length > 0 && (
        <section aria-label={DECK_TEXT.sessionsGroup}>
          <h3 className="zv-sessions__group">
            {DECK_TEXT.sessionsGroup}
            <span className="zv-sessions__count">{others.length}</span>
          </h3>
          <ul className="zv-sessions__list">{others.map(row)}</ul>
        </section>
      )}
    </div>
  );
}
