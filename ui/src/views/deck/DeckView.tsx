import type { ReactElement } from "react";

import { useI18n } from "../../i18n";
import { useAppState } from "../../shell/AppStoreContext";
import { DeckSidebar } from "./DeckSidebar";
import "./deck.css";

/** The workspace in its Deck mode: the session sidebar (Ctrl+B) beside the conversation column. */
export function DeckView(): ReactElement {
  const { t } = useI18n();
  const sidebarOpen = useAppState((state) => state.sidebarOpen);
  return (
    <div className="zv-deck" data-testid="deck-view">
      {sidebarOpen && <DeckSidebar />}
      {/* The conversation column is the composer's and the message view's. */}
      <section className="zv-deck__main">
        <h1 className="zv-placeholder__title">{t("titlebar.modeDeck")}</h1>
      </section>
    </div>
  );
}
