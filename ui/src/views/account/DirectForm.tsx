import type { FormEvent, ReactElement } from "react";

import { openExternal } from "../../bridge";
import { ErrorBox } from "./ErrorBox";
import { Eye, EyeOff } from "lucide-react";
import { SCREEN_PASSWORD_MIN_LENGTH, type SignInFields, type SignInTab } from "./signInForm";
import { SCREEN_NAMES, SCREEN_TEXT } from "./signInScreenTexts";
import { EXAMPLE_EMAIL } from "./siteAddress";

const TABS: { tab: SignInTab; label: string }[] = [
  { tab: "login", label: SCREEN_TEXT.tabLogin },
  { tab: "register", label: SCREEN_TEXT.tabRegister },
  { tab: "pair", label: SCREEN_TEXT.tabPair },
];

const SUBMIT: Record<SignInTab, string> = {
  login: SCREEN_TEXT.submitLogin,
  register: SCREEN_TEXT.submitRegister,
  pair: SCREEN_TEXT.submitPair,
};

export interface DirectFormProps {
  tab: SignInTab;
  fields: SignInFields;
  showPassword: boolean;
  busy: boolean;
  error: string | null;
  siteUrl: string;
  onTab: (tab: SignInTab) => void;
  onField: (field: keyof SignInFields, value: string) => void;
  onToggleShowPassword: () => void;
  onSubmit: (event: FormEvent<HTMLFormElement>) => void;
}

/** The sign-in screen's folded form: password sign-in, registration, pairing code. */
export function DirectForm(props: DirectFormProps): ReactElement {
  const { tab, fields, busy, error } = props;
  return (
    <form className="zv-direct-form" data-testid="direct-form" onSubmit={props.onSubmit}>
      <div className="zv-tabs" role="tablist">
        {TABS.map((entry) => (
          <button
            key={entry.tab}
            type="button"
            role="tab"
            aria-selected={entry.tab === tab}
            className={entry.tab === tab ? "zv-tabs__tab zv-tabs__tab--active" : "zv-tabs__tab"}
            onClick={() => {
              props.onTab(entry.tab);
            }}
          >
            {entry.label}
          </button>
        ))}
      </div>

      {tab === "register" && (
        <input
          className="zv-field"
          name="name"
          required
          autoComplete="name"
          placeholder={SCREEN_TEXT.namePlaceholder}
          value={fields.name}
          onChange={(e) => {
            props.onField("name", e.target.value);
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
            placeholder={EXAMPLE_EMAIL}
            value={fields.email}
            onChange={(e) => {
              props.onField("email", e.target.value);
            }}
          />
          <div className="zv-field-with-button">
            <input
              className="zv-field"
              name="password"
              type={props.showPassword ? "text" : "password"}
              required
              minLength={SCREEN_PASSWORD_MIN_LENGTH}
              autoComplete={tab === "register" ? "new-password" : "current-password"}
              placeholder={SCREEN_TEXT.passwordPlaceholder}
              value={fields.password}
              onChange={(e) => {
                props.onField("password", e.target.value);
              }}
            />
            <button
              type="button"
              className="zv-field-with-button__button"
              aria-label={props.showPassword ? SCREEN_TEXT.hidePassword : SCREEN_TEXT.showPassword}
              title={props.showPassword ? SCREEN_TEXT.hidePassword : SCREEN_TEXT.showPassword}
              onClick={props.onToggleShowPassword}
            >
              {props.showPassword ? (
                <EyeOff size={16} aria-hidden="true" />
              ) : (
                <Eye size={16} aria-hidden="true" />
              )}
            </button>
          </div>
          {tab === "login" && (
            <button
              type="button"
              className="zv-link zv-direct-form__forgot"
              onClick={() => void openExternal(`${props.siteUrl}/forgot-password`)}
            >
              {SCREEN_TEXT.forgotPassword}
            </button>
          )}
        </>
      )}

      {tab === "pair" && (
        <input
          className="zv-field zv-field--mono"
          name="code"
          required
          autoComplete="off"
          spellCheck={false}
          placeholder={SCREEN_NAMES.codePlaceholder}
          value={fields.code}
          onChange={(e) => {
            props.onField("code", e.target.value.toUpperCase());
          }}
        />
      )}

      {error !== null && <ErrorBox text={error} />}

      <button type="submit" className="zv-button zv-button--primary" disabled={busy}>
        {busy ? SCREEN_TEXT.connecting : SUBMIT[tab]}
      </button>
    </form>
  );
}
