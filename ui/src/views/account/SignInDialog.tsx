import { useRef, useState, type FormEvent, type ReactElement } from "react";

import type { SystemInfo } from "../../bridge";
import { ErrorBox } from "./ErrorBox";
import { X } from "lucide-react";
import { KeyCapLogo } from "./KeyCapLogo";
import { LanguagePicker, useI18n, type TextKey } from "../../i18n";
import { useDismiss } from "../../shell/useDismiss";
import type { CompleteSignIn } from "./SignInScreen";
import { SignInFormFields, SignInTabStrip, type SignInFieldTexts } from "./SignInFormFields";
import {
  canSubmit,
  EMPTY_FIELDS,
  slideFrom,
  submitSignIn,
  type SignInFields,
  type SignInTab,
} from "./signInForm";
import { DIALOG_FIXED_TEXT, DIALOG_PLACEHOLDERS, DIALOG_TEXT_KEYS } from "./signInDialogTexts";
import { errorText } from "./errorText";
import "./signIn.css";

export interface SignInDialogProps {
  gatewayUrl: string;
  gatewayOnline: boolean;
  systemInfo: SystemInfo | null;
  onClose: () => void;
  completeSignIn: CompleteSignIn;
}

const TAB_LABEL_KEYS: Record<SignInTab, TextKey> = {
  login: DIALOG_TEXT_KEYS.tabLogin,
  register: DIALOG_TEXT_KEYS.tabRegister,
  pair: DIALOG_TEXT_KEYS.tabPair,
};

const SUBMIT_KEYS: Record<SignInTab, TextKey> = {
  login: DIALOG_TEXT_KEYS.submitLogin,
  register: DIALOG_TEXT_KEYS.submitRegister,
  pair: DIALOG_TEXT_KEYS.submitPair,
};

/** Sign-in by password, registration or pairing code over the shell. */
export function SignInDialog(props: SignInDialogProps): ReactElement {
  const { t } = useI18n();
  const [tab, setTab] = useState<SignInTab>("login");
  const [slide, setSlide] = useState<"right" | "left" | null>(null);
  const [fields, setFields] = useState<SignInFields>(EMPTY_FIELDS);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const chooseTab = (next: SignInTab) => {
    if (next === tab) return;
    setSlide(slideFrom(tab, next));
    setTab(next);
    setError(null);
  };

  const texts: SignInFieldTexts = {
    tabs: {
      login: t(TAB_LABEL_KEYS.login),
      register: t(TAB_LABEL_KEYS.register),
      pair: t(TAB_LABEL_KEYS.pair),
    },
    pairHint: t(DIALOG_TEXT_KEYS.pairHint),
    codePlaceholder: DIALOG_PLACEHOLDERS.codePlaceholder,
    namePlaceholder: t(DIALOG_TEXT_KEYS.namePlaceholder),
    emailPlaceholder: DIALOG_PLACEHOLDERS.emailPlaceholder,
    passwordPlaceholder: t(DIALOG_TEXT_KEYS.passwordPlaceholder),
  };

  const setField = (field: keyof SignInFields, value: string) => {
    setFields((current) => ({ ...current, [field]: value }));
  };

  const dialogRef = useRef<HTMLDivElement>(null);
  // What held the focus as the dialog first rendered, before its field took it.
  const opener = useRef(
    document.activeElement instanceof HTMLElement ? document.activeElement : null,
  );
  // Escape closes the dialog and gives the focus back to what opened it.
  useDismiss(true, props.onClose, dialogRef, { outsidePress: false, opener });

  const submit = async (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    if (!canSubmit("dialog", tab, fields)) {
      event.currentTarget.reportValidity();
      return;
    }
    setError(null);
    setBusy(true);
    try {
      const result = await submitSignIn("dialog", tab, fields, props.gatewayUrl, props.systemInfo);
      props.completeSignIn(result.token, result.user.name || undefined);
      props.onClose();
    } catch (failure) {
      setError(errorText(failure, DIALOG_FIXED_TEXT.failed));
    } finally {
      setBusy(false);
    }
  };

  return (
    <div
      className="zv-dialog-backdrop"
      data-testid="signin-dialog-backdrop"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) props.onClose();
      }}
    >
      <div
        className="zv-dialog"
        role="dialog"
        aria-modal="true"
        aria-labelledby="zv-signin-dialog-title"
        data-testid="signin-dialog"
        ref={dialogRef}
      >
        <button
          type="button"
          className="zv-icon-button zv-dialog__close"
          title={DIALOG_FIXED_TEXT.close}
          aria-label={DIALOG_FIXED_TEXT.close}
          onClick={props.onClose}
        >
          <X size={16} aria-hidden="true" />
        </button>
        <div className="zv-dialog__head">
          <KeyCapLogo size={44} />
          <h2 id="zv-signin-dialog-title" className="zv-dialog__title">
            {t(DIALOG_TEXT_KEYS.title)}
          </h2>
          <p className="zv-dialog__subtitle">{t(DIALOG_TEXT_KEYS.subtitle)}</p>
          <LanguagePicker compact align="left" />
        </div>

        {!props.gatewayOnline && (
          <div className="zv-warning-box" data-testid="signin-dialog-offline">
            {DIALOG_FIXED_TEXT.offlineWarning}
          </div>
        )}

        <SignInTabStrip tab={tab} labels={texts.tabs} onChoose={chooseTab} />

        {error !== null && <ErrorBox text={error} />}

        <form
          key={tab}
          className={slide ? `zv-dialog__form zv-slide-from-${slide}` : "zv-dialog__form"}
          data-testid="signin-dialog-form"
          data-slide={slide ?? "none"}
          onSubmit={(event) => void submit(event)}
        >
          <SignInFormFields
            tab={tab}
            fields={fields}
            onField={setField}
            texts={texts}
            idPrefix="zv-signin-dialog"
            labelClassName="zv-dialog__label"
            focusFirst
          />
          <button type="submit" className="zv-button zv-button--primary" disabled={busy}>
            {busy ? t(DIALOG_TEXT_KEYS.connecting) : t(SUBMIT_KEYS[tab])}
          </button>
        </form>

        <p className="zv-dialog__footer">{t(DIALOG_TEXT_KEYS.footerNote)}</p>
      </div>
    </div>
  );
}
