import type { FormEvent } from "react";

import { useI18n, type TextKey } from "../../i18n";
import { errorText } from "../account/errorText";
import { canSubmit, SIGN_IN_TABS, submitSignIn, type SignInTab } from "../account/signInForm";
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
      <div className="zv-tabs" role="tablist">
        {SIGN_IN_TABS.map((entry) => (
          <button
            key={entry}
            type="button"
            role="tab"
            aria-selected={entry === tab}
            className={entry === tab ? "zv-tabs__tab zv-tabs__tab--active" : "zv-tabs__tab"}
            onClick={() => {
              setFormTab(entry);
            }}
          >
            {t(TAB_LABEL_KEYS[entry])}
          </button>
        ))}
      </div>
      <form
        className="zv-account-form"
        data-testid="account-form"
        onSubmit={(event) => void submit(event)}
      >
        {tab === "pair" && (
          <>
            <label className="zv-account-form__label" htmlFor="zv-account-code">
              {t("settings.account.pairLabel")}
            </label>
            <input
              id="zv-account-code"
              className="zv-field zv-field--mono"
              name="code"
              required
              autoComplete="off"
              spellCheck={false}
              placeholder={ACCOUNT_TEXT.codePlaceholder}
              value={fields.code}
              onChange={(e) => {
                setField("code", e.target.value.toUpperCase());
              }}
            />
          </>
        )}
        {tab === "register" && (
          <input
            className="zv-field"
            name="name"
            required
            autoComplete="name"
            placeholder={t("settings.account.namePlaceholder")}
            value={fields.name}
            onChange={(e) => {
              setField("name", e.target.value);
            }}
          />
        )}
        {tab !== "pair" && (
          <>
            <input
              className="zv-field"
              name="email"
              type="email"
              required
              autoComplete="email"
              placeholder={ACCOUNT_TEXT.emailPlaceholder}
              value={fields.email}
              onChange={(e) => {
                setField("email", e.target.value);
              }}
            />
            <input
              className="zv-field"
              name="password"
              type="password"
              required
              autoComplete={tab === "register" ? "new-password" : "current-password"}
              placeholder={t("settings.account.passwordPlaceholder")}
              value={fields.password}
              onChange={(e) => {
                setField("password", e.target.value);
              }}
            />
          </>
        )}
        <button type="submit" className="zv-button zv-button--primary" disabled={busy}>
          {busy ? t("settings.account.connecting") : t(SUBMIT_KEYS[tab])}
        </button>
      </form>
    </div>
  );
}
