import { useState, type ReactElement } from "react";

import { useAppState, useAppStore } from "../../shell/AppStoreContext";
import { activeSession } from "../../shell/sessions";
import { StoreComposer, StoreMessageView } from "../chat";
import { useComposerFocus } from "../chat/useComposerFocus";
import { DeckSidebar, type SidebarSearch } from "./DeckSidebar";
import { Invitation } from "./Invitation";
import { PlanPanel } from "./PlanPanel";
import { PrivateBanner } from "./PrivateBanner";
import "./deck.css";

/** The conversation column: private banner, the session's plan, the conversation and the composer. */
function DeckMain(): ReactElement {
  const store = useAppStore();
  const session = useAppState((state) => activeSession(state.sessions, state.activeSessionId));
  const project = useAppState((state) => state.activeProject);
  const isPrivate = session?.isPrivate ?? false;
  const plan = session?.plan ?? [];
  const empty = (session?.messages.length ?? 0) === 0;
  const root = useComposerFocus<HTMLElement>();
  return (
    <section ref={root} className="zv-deck__main">
      <div className="zv-deck__scroll" data-message-scroll="">
        <div className="zv-deck__column">
          {isPrivate && <PrivateBanner onLeave={store.togglePrivateChat} />}
          {session && plan.length > 0 && (
            <PlanPanel
              plan={plan}
              onToggle={(itemId) => {
                store.togglePlanItem(session.id, itemId);
              }}
            />
          )}
          <div className="zv-deck__conversation">
            {empty ? (
              <Invitation project={project} isPrivate={isPrivate} onPrompt={store.setDraft} />
            ) : (
              <StoreMessageView />
            )}
          </div>
        </div>
      </div>
      {/* Outside the scrolling part, so the conversation's end stays above it. */}
      <div className="zv-deck__composer">
        <StoreComposer direction="up" withProjectButton />
      </div>
    </section>
  );
}

/** The workspace in its Deck mode: the session sidebar (Ctrl+B) beside the conversation column. */
export function DeckView(): ReactElement {
  const sidebarOpen = useAppState((state) => state.sidebarOpen);
  // Kept here rather than in the sidebar, so hiding the sidebar does not forget them.
  const [searchOpen, setSearchOpen] = useState(false);
  const [searchText, setSearchText] = useState("");
  const search: SidebarSearch = {
    open: searchOpen,
    text: searchText,
    setOpen: setSearchOpen,
    setText: setSearchText,
  };
  return (
    <div className="zv-deck" data-testid="deck-view">
      {sidebarOpen && <DeckSidebar search={search} />}
      <DeckMain />
    </div>
  );
}
