import type { FormEvent } from "react";

import { useI18n, type TextKey } from "../../i18n";
import { errorText } from "../account/errorText";
import { canSubmit, submitSignIn, type SignInTab } from "../account/signInForm";
import {
  SignInFormFields,
  SignInTabStrip,
  type SignInFieldTexts,
} from "../account/SignInFormFields";
import type { AccountTabsState } from "./accountTabsState";
import { ACCOUNT_TEXT } from "./accountTexts";
import type { SettingsTabProps } from "./settingsTypes";

const TAB_LABEL_KEYS: Record<SignInTab, TextKey> = {
  login: "settings.account.tabLogin",
  register: "settings.account.tabRegister",
  pair: "settings.account.tabPair",
};

const SUBMIT_KEYS: Record<SignInTab, TextKey> = {
  login: "settings.account.submitLogin",
  register: "settings.account.submitRegister",
  pair: "settings.account.submitPair",
};

const WELCOME: Record<SignInTab, (name: string) => string> = {
  login: ACCOUNT_TEXT.welcome,
  register: ACCOUNT_TEXT.registered,
  pair: ACCOUNT_TEXT.paired,
};

/**
 * The account tab's sign-in card: password, registration or a pairing code,
 * sent the way the sign-in dialog sends them.
 */
export function AccountForm({ tabs, ...props }: SettingsTabProps & { tabs: AccountTabsState }) {
  const { t } = useI18n();
  const { busy, setBusy, formTab: tab, setFormTab, fields, setField, clearSecrets } = tabs;
  const texts: SignInFieldTexts = {
    tabs: {
      login: t(TAB_LABEL_KEYS.login),
      register: t(TAB_LABEL_KEYS.register),
      pair: t(TAB_LABEL_KEYS.pair),
    },
    pairHint: t("settings.account.pairLabel"),
    codePlaceholder: ACCOUNT_TEXT.codePlaceholder,
    namePlaceholder: t("settings.account.namePlaceholder"),
    emailPlaceholder: ACCOUNT_TEXT.emailPlaceholder,
    passwordPlaceholder: t("settings.account.passwordPlaceholder"),
  };

  const submit = async (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    if (!canSubmit("dialog", tab, fields)) {
      event.currentTarget.reportValidity();
      return;
    }
    setBusy(true);
    props.clearMessage();
    try {
      const result = await submitSignIn("dialog", tab, fields, props.gatewayUrl, props.systemInfo);
      const name = result.user.name;
      const signedIn = props.completeSignIn(result.token, name || undefined);
      props.showMessage("ok", WELCOME[tab](name));
      clearSecrets();
      await signedIn;
    } catch (failure) {
      props.showMessage("err", errorText(failure, ACCOUNT_TEXT.signInFailed));
    } finally {
      setBusy(false);
    }
  };

  return (
    <div className="zv-settings__card" data-testid="account-signin">
      <SignInTabStrip tab={tab} labels={texts.tabs} onChoose={setFormTab} />
      <form
        className="zv-account-form"
        data-testid="account-form"
        onSubmit={(event) => void submit(event)}
      >
        <SignInFormFields
          tab={tab}
          fields={fields}
          onField={setField}
          texts={texts}
          idPrefix="zv-account"
          labelClassName="zv-account-form__label"
          focusFirst={false}
        />
        <button type="submit" className="zv-button zv-button--primary" disabled={busy}>
          {busy ? t("settings.account.connecting") : t(SUBMIT_KEYS[tab])}
        </button>
      </form>
    </div>
  );
}
