import type { ReactElement } from "react";

import { SIGN_IN_TABS, type SignInFields, type SignInTab } from "./signInForm";

/** The visible texts of one form; each surface takes them from its own keys. */
export interface SignInFieldTexts {
  tabs: Record<SignInTab, string>;
  pairHint: string;
  codePlaceholder: string;
  namePlaceholder: string;
  emailPlaceholder: string;
  passwordPlaceholder: string;
}

/** The strip of the three form methods. */
export function SignInTabStrip({
  tab,
  labels,
  onChoose,
}: {
  tab: SignInTab;
  labels: Record<SignInTab, string>;
  onChoose: (tab: SignInTab) => void;
}): ReactElement {
  return (
    <div className="zv-tabs" role="tablist">
      {SIGN_IN_TABS.map((entry) => (
        <button
          key={entry}
          type="button"
          role="tab"
          aria-selected={entry === tab}
          className={entry === tab ? "zv-tabs__tab zv-tabs__tab--active" : "zv-tabs__tab"}
          onClick={() => {
            onChoose(entry);
          }}
        >
          {labels[entry]}
        </button>
      ))}
    </div>
  );
}

/**
 * The fields of a tab, shared by the sign-in dialog and the account settings:
 * a pairing code turned to upper case as typed; a name for registration; an
 * e-mail and a password without a minimum length otherwise.
 */
export function SignInFormFields({
  tab,
  fields,
  onField,
  texts,
  idPrefix,
  labelClassName,
  focusFirst,
}: {
  tab: SignInTab;
  fields: SignInFields;
  onField: (field: keyof SignInFields, value: string) => void;
  texts: SignInFieldTexts;
  idPrefix: string;
  labelClassName: string;
  /** The dialog puts the cursor into the tab's first field; the settings page does not. */
  focusFirst: boolean;
}): ReactElement {
  return (
    <>
      {tab === "pair" && (
        <>
          <label className={labelClassName} htmlFor={`${idPrefix}-code`}>
            {texts.pairHint}
          </label>
          <input
            id={`${idPrefix}-code`}
            className="zv-field zv-field--mono"
            name="code"
            required
            autoFocus={focusFirst}
            autoComplete="off"
            spellCheck={false}
            placeholder={texts.codePlaceholder}
            value={fields.code}
            onChange={(e) => {
              onField("code", e.target.value.toUpperCase());
            }}
          />
        </>
      )}
      {tab === "register" && (
        <input
          className="zv-field"
          name="name"
          required
          autoFocus={focusFirst}
          autoComplete="name"
          placeholder={texts.namePlaceholder}
          value={fields.name}
          onChange={(e) => {
            onField("name", e.target.value);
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
            autoFocus={focusFirst && tab === "login"}
            autoComplete="email"
            placeholder={texts.emailPlaceholder}
            value={fields.email}
            onChange={(e) => {
              onField("email", e.target.value);
            }}
          />
          <input
            className="zv-field"
            name="password"
            type="password"
            required
            autoComplete={tab === "register" ? "new-password" : "current-password"}
            placeholder={texts.passwordPlaceholder}
            value={fields.password}
            onChange={(e) => {
              onField("password", e.target.value);
            }}
          />
        </>
      )}
    </>
  );
}
