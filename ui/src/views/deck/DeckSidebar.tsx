import { GitBranch, SquarePen } from "lucide-react";
import type { ReactElement } from "react";

import { useAppState, useAppStore } from "../../shell/AppStoreContext";
import { DECK_TEXT } from "./deckTexts";
import { ProjectSwitcher } from "./ProjectSwitcher";
import { SidebarFooter } from "./SidebarFooter";

/** The branch of the active folder when it is a Git repository, with its changed-line totals. */
function GitLine(): ReactElement | null {
  const git = useAppState((state) => state.gitStatus);
  if (!git.is_repo) return null;
  return (
    <div className="zv-sidebar__git" data-testid="sidebar-git">
      <GitBranch size={13} aria-hidden="true" />
      <span className="zv-sidebar__branch">{git.branch}</span>
      {git.files.length > 0 && (
        <span className="zv-sidebar__changes" title={DECK_TEXT.gitChanges}>
          <span className="zv-sidebar__added">+{git.total_added}</span>
          <span className="zv-sidebar__deleted">-{git.total_deleted}</span>
        </span>
      )}
    </div>
  );
}

/**
 * The Deck's sidebar: project switcher, Git line, new task, and the account.
 * The session list joins it with the turn engine that fills it.
 */
export function DeckSidebar(): ReactElement {
  const store = useAppStore();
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
      <div className="zv-sidebar__sessions" />
      <SidebarFooter />
    </aside>
  );
}
