import { Pin, PinOff, Trash2 } from "lucide-react";
import type { ReactElement } from "react";

import { useAppState, useAppStore } from "../../shell/AppStoreContext";
import { activeSession, type ChatSession } from "../../shell/sessions";
import { DECK_TEXT } from "./deckTexts";
import { sessionGroups } from "./sessionGroups";

function SessionRow({ session, active }: { session: ChatSession; active: boolean }): ReactElement {
  const store = useAppStore();
  const pinTitle = session.pinned ? DECK_TEXT.unpin : DECK_TEXT.pin;
  return (
    <li className={active ? "zv-session zv-session--active" : "zv-session"}>
      <button
        type="button"
        className="zv-session__open"
        aria-current={active ? "true" : undefined}
        data-testid="session-row"
        onClick={() => void store.selectSession(session.id)}
      >
        <span className="zv-session__title">{session.title}</span>
        {session.projectName && <span className="zv-session__project">{session.projectName}</span>}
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

/** The pinned and the other sessions, filtered by the search text. */
export function SessionList({ search }: { search: string }): ReactElement {
  const sessions = useAppState((state) => state.sessions);
  const activeId = useAppState(
    (state) => activeSession(state.sessions, state.activeSessionId)?.id ?? null,
  );
  const { pinned, others } = sessionGroups(sessions, search);

  if (pinned.length === 0 && others.length === 0) {
    return <p className="zv-sessions__empty">{DECK_TEXT.noSessions}</p>;
  }
  return (
    <div className="zv-sessions" data-testid="session-list">
      {pinned.length > 0 && (
        <section aria-label={DECK_TEXT.pinnedGroup}>
          <h3 className="zv-sessions__group">{DECK_TEXT.pinnedGroup}</h3>
          <ul className="zv-sessions__list">
            {pinned.map((session) => (
              <SessionRow key={session.id} session={session} active={session.id === activeId} />
            ))}
          </ul>
        </section>
      )}
      {others.length > 0 && (
        <section aria-label={DECK_TEXT.sessionsGroup}>
          <h3 className="zv-sessions__group">
            {DECK_TEXT.sessionsGroup}
            <span className="zv-sessions__count">{others.length}</span>
          </h3>
          <ul className="zv-sessions__list">
            {others.map((session) => (
              <SessionRow key={session.id} session={session} active={session.id === activeId} />
            ))}
          </ul>
        </section>
      )}
    </div>
  );
}
