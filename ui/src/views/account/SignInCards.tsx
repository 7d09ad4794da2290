import type { ReactElement } from "react";

import type { AuthSessionInfo, BrowserAuthMode } from "../../bridge";
import { openExternal } from "../../bridge";
import { DirectForm, type DirectFormProps } from "./DirectForm";
import { ErrorBox } from "./ErrorBox";
import { Check, ChevronDown, Globe, UserPlus } from "lucide-react";
import { SCREEN_TEXT } from "./signInScreenTexts";
import { siteDomain } from "./siteAddress";

export function SuccessCard(): ReactElement {
  return (
    <div className="zv-signin-card zv-signin-card--success" data-testid="signin-success">
      <div className="zv-signin-card__check">
        <Check size={22} aria-hidden="true" />
      </div>
      <div className="zv-signin-card__title">{SCREEN_TEXT.successTitle}</div>
      <div className="zv-signin-card__line">{SCREEN_TEXT.successLine}</div>
    </div>
  );
}

export function WaitingCard({
  mode,
  session,
  siteUrl,
  onCancel,
}: {
  mode: BrowserAuthMode;
  session: AuthSessionInfo;
  siteUrl: string;
  onCancel: () => void;
}): ReactElement {
  const domain = siteDomain(siteUrl);
  const hint =
    mode === "register"
      ? SCREEN_TEXT.registerHintBefore + domain + SCREEN_TEXT.registerHintAfter
      : SCREEN_TEXT.loginHintBefore + domain + SCREEN_TEXT.loginHintAfter;
  return (
    <div className="zv-signin-card" data-testid="signin-waiting">
      <div className="zv-pill">
        <span className="zv-spinner" aria-hidden="true" />
        {SCREEN_TEXT.waitingPill}
      </div>
      <p className="zv-signin-card__hint">{hint}</p>
      <div className="zv-signin-card__row">
        <button type="button" className="zv-button" onClick={() => void openExternal(session.url)}>
          {SCREEN_TEXT.openBrowserAgain}
        </button>
        <button type="button" className="zv-button zv-button--ghost" onClick={onCancel}>
          {SCREEN_TEXT.cancel}
        </button>
      </div>
    </div>
  );
}

export function EntryCard({
  busy,
  error,
  unfolded,
  onBrowserStart,
  onToggleFold,
  form,
}: {
  busy: boolean;
  error: string | null;
  unfolded: boolean;
  onBrowserStart: (mode: BrowserAuthMode) => void;
  onToggleFold: () => void;
  form: DirectFormProps;
}): ReactElement {
  return (
    <div className="zv-signin-card" data-testid="signin-entry">
      <button
        type="button"
        className="zv-button zv-button--primary zv-button--large"
        disabled={busy}
        onClick={() => {
          onBrowserStart("login");
        }}
      >
        <Globe size={16} aria-hidden="true" />
        {SCREEN_TEXT.browserLogin}
      </button>
      <button
        type="button"
        className="zv-button zv-button--large"
        disabled={busy}
        onClick={() => {
          onBrowserStart("register");
        }}
      >
        <UserPlus size={16} aria-hidden="true" />
        {SCREEN_TEXT.browserRegister}
      </button>
      {error !== null && !unfolded && <ErrorBox text={error} />}
      <button
        type="button"
        className="zv-link zv-fold-toggle"
        aria-expanded={unfolded}
        onClick={onToggleFold}
      >
        {SCREEN_TEXT.directToggle}
        <ChevronDown
          aria-hidden="true"
          size={14}
          className={
            unfolded
              ? "zv-fold-toggle__chevron zv-fold-toggle__chevron--open"
              : "zv-fold-toggle__chevron"
          }
        />
      </button>
      {unfolded && <DirectForm {...form} />}
    </div>
  );
}
