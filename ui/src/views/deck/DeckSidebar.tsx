import { EyeOff, GitBranch, MonitorSmartphone, Search, SquarePen } from "lucide-react";
import { useEffect, useRef, type ReactElement } from "react";

import { useAppState, useAppStore } from "../../shell/AppStoreContext";
import { activeSession } from "../../shell/sessions";
import { DECK_TEXT } from "./deckTexts";
import { ProjectSwitcher } from "./ProjectSwitcher";
import { SessionList } from "./SessionList";
import { SidebarFooter } from "./SidebarFooter";

/** The branch of the active folder when it is a Git repository, with its changed-line totals. */
function GitLine(): ReactElement | null {
  const store = useAppStore();
  const git = useAppState((state) => state.gitStatus);
  if (!git.is_repo) return null;
  return (
    <div className="zv-sidebar__git" data-testid="sidebar-git">
      <GitBranch size={13} aria-hidden="true" />
      <span className="zv-sidebar__branch">{git.branch}</span>
      {git.files.length > 0 && (
        <button
          type="button"
          className="zv-sidebar__changes zv-changes-trigger"
          title={DECK_TEXT.gitChanges}
          onClick={() => {
            store.openChanges(null);
          }}
        >
          <span className="zv-sidebar__added">+{git.total_added}</span>
          <span className="zv-sidebar__deleted">-{git.total_deleted}</span>
        </button>
      )}
    </div>
  );
}

/** How near the end of the session list (in pixels) the next page is read. */
const NEXT_PAGE_MARGIN_PX = 240;

/** The session list, reading the next page of stored sessions as it nears its end. */
function PagedSessions({ search }: { search: string }): ReactElement {
  const store = useAppStore();
  const more = useAppState((state) => state.sessionsNext !== null && !state.sessionsLoading);
  const count = useAppState((state) => state.sessions.length);
  const scroller = useRef<HTMLDivElement>(null);
  const nearEnd = () => {
    const element = scroller.current;
    return (
      element !== null &&
      element.scrollTop + element.clientHeight >= element.scrollHeight - NEXT_PAGE_MARGIN_PX
    );
  };
  // A list too short to scroll reads on until it fills the sidebar.
  useEffect(() => {
    if (more && nearEnd()) void store.loadMoreSessions();
  }, [more, count, store]);
  return (
    <div
      ref={scroller}
      className="zv-sidebar__sessions"
      data-testid="sidebar-sessions"
      onScroll={() => {
        if (more && nearEnd()) void store.loadMoreSessions();
      }}
    >
      <SessionList search={search} />
    </div>
  );
}

/** What the sidebar keeps while the Deck is shown: the search field and its text. */
export interface SidebarSearch {
  open: boolean;
  text: string;
  setOpen: (open: boolean) => void;
  setText: (text: string) => void;
}

/**
 * The Deck's sidebar: project switcher, Git line, new task, private chat,
 * search and devices, the sessions, and the account.
 */
export function DeckSidebar({ search }: { search: SidebarSearch }): ReactElement {
  const store = useAppStore();
  const isPrivate = useAppState(
    (state) => activeSession(state.sessions, state.activeSessionId)?.isPrivate ?? false,
  );
  return (
    <aside className="zv-sidebar" data-testid="deck-sidebar">
      <ProjectSwitcher />
      <GitLine />
      <button
        type="button"
        className="zv-sidebar__new-task"
        data-testid="sidebar-new-task"
        onClick={store.newTask}
      >
        <SquarePen size={15} aria-hidden="true" />
        <span>{DECK_TEXT.newTask}</span>
        <kbd className="zv-sidebar__hint">{DECK_TEXT.newTaskHint}</kbd>
      </button>
      <div className="zv-sidebar__tools">
        <button
          type="button"
          className={isPrivate ? "zv-sidebar__tool zv-sidebar__tool--on" : "zv-sidebar__tool"}
          title={DECK_TEXT.privateChatTitle}
          aria-pressed={isPrivate}
          data-testid="sidebar-private"
          onClick={store.togglePrivateChat}
        >
          <EyeOff size={12} aria-hidden="true" />
          {DECK_TEXT.privateChat}
        </button>
        <button
          type="button"
          className={search.open ? "zv-sidebar__tool zv-sidebar__tool--on" : "zv-sidebar__tool"}
          title={DECK_TEXT.searchTitle}
          aria-pressed={search.open}
          data-testid="sidebar-search"
          onClick={() => {
            search.setOpen(!search.open);
          }}
        >
          <Search size={12} aria-hidden="true" />
          {DECK_TEXT.search}
        </button>
        <button
          type="button"
          className="zv-sidebar__tool"
          title={DECK_TEXT.devicesTitle}
          onClick={() => {
            store.openSettings("devices");
          }}
        >
          <MonitorSmartphone size={12} aria-hidden="true" />
          {DECK_TEXT.devices}
        </button>
      </div>
      {search.open && (
        <input
          className="zv-field zv-sidebar__search"
          type="search"
          autoFocus
          placeholder={DECK_TEXT.searchPlaceholder}
          value={search.text}
          onChange={(event) => {
            search.setText(event.target.value);
          }}
        />
      )}
      <PagedSessions search={search.open ? search.text : ""} />
      <SidebarFooter />
    </aside>
  );
}
