import { LogIn, Settings } from "lucide-react";
import type { ReactElement } from "react";

import { useAppState, useAppStore } from "../../shell/AppStoreContext";
import { accountInitial, planLine } from "./accountSummary";
import { DECK_TEXT } from "./deckTexts";

/** The account at the foot of the sidebar, or the way to sign in when it is not known. */
export function SidebarFooter(): ReactElement {
  const store = useAppStore();
  const account = useAppState((state) => state.account);

  if (account) {
    return (
      <footer className="zv-sidebar-footer" data-testid="sidebar-account">
        <span className="zv-sidebar-footer__badge" aria-hidden="true" data-user-content="">
          {accountInitial(account.name)}
        </span>
        <span className="zv-sidebar-footer__text">
          <span className="zv-sidebar-footer__name">{account.name}</span>
          <span className="zv-sidebar-footer__line">{planLine(account)}</span>
        </span>
        <button
          type="button"
          className="zv-icon-button"
          title={DECK_TEXT.accountSettings}
          aria-label={DECK_TEXT.accountSettings}
          onClick={() => {
            store.openSettings("account");
          }}
        >
          <Settings size={15} aria-hidden="true" />
        </button>
      </footer>
    );
  }

  return (
    <footer className="zv-sidebar-footer">
      <button
        type="button"
        className="zv-sidebar-footer__signin"
        data-testid="sidebar-signin"
        onClick={() => {
          store.setAuthDialogOpen(true);
        }}
      >
        <span
          className="zv-sidebar-footer__badge zv-sidebar-footer__badge--empty"
          aria-hidden="true"
        >
          <LogIn size={14} />
        </span>
        <span className="zv-sidebar-footer__text">
          <span className="zv-sidebar-footer__name">{DECK_TEXT.signIn}</span>
          <span className="zv-sidebar-footer__line">{DECK_TEXT.signInLine}</span>
        </span>
      </button>
      <button
        type="button"
        className="zv-icon-button"
        title={DECK_TEXT.settings}
        aria-label={DECK_TEXT.settings}
        onClick={() => {
          store.openSettings("appearance");
        }}
      >
        <Settings size={15} aria-hidden="true" />
      </button>
    </footer>
  );
}
