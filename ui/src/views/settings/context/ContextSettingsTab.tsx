import { useState, type FormEvent, type ReactElement } from "react";

import { MAX_ATTACHMENT_BUDGET, MIN_ATTACHMENT_BUDGET } from "../../../agent/attachedContext";
import { useI18n } from "../../../i18n";
import { useAppState, useAppStore } from "../../../shell/AppStoreContext";
import type { SettingsTabProps } from "../settingsTypes";

/**
 * The budget typed by the user: a whole number of characters within the
 * accepted range (blanks and thousands separators allowed), else null.
 *
 * @example parseBudgetInput("100 000") // 100000
 * @example parseBudgetInput("999") // null
 */
export function parseBudgetInput(text: string): number | null {
  const digits = text.replace(/[\s,.\u00a0\u202f']/g, "");
  if (!/^\d+$/.test(digits)) return null;
  const value = Number(digits);
  return value >= MIN_ATTACHMENT_BUDGET && value <= MAX_ATTACHMENT_BUDGET ? value : null;
}

/** The "agent context" tab: the attachment budget and the repository map. */
export function ContextSettingsTab({ showMessage }: SettingsTabProps): ReactElement {
  const { t } = useI18n();
  const store = useAppStore();
  const budget = useAppState((state) => state.attachmentBudget);
  const map = useAppState((state) => state.repositoryMap);
  const [text, setText] = useState(String(budget));
  const parsed = parseBudgetInput(text);

  const save = (event: FormEvent) => {
    event.preventDefault();
    if (parsed === null) {
      showMessage("err", t("contextSettings.budgetInvalid"));
      return;
    }
    store.setAttachmentBudget(parsed);
    setText(String(parsed));
    showMessage("ok", t("contextSettings.saved"));
  };

  return (
    <div className="zv-settings__tab" data-testid="settings-context">
      <h1 className="zv-settings__heading">{t("contextSettings.tab")}</h1>
      <p className="zv-settings__lead">{t("contextSettings.desc")}</p>

      <form className="zv-settings__card zv-gateway-card" onSubmit={save}>
        <label className="zv-settings__card-title" htmlFor="zv-attachment-budget">
          {t("contextSettings.budget")}
        </label>
        <div className="zv-settings__card-desc">{t("contextSettings.budgetDesc")}</div>
        <div className="zv-gateway-card__row">
          <input
            id="zv-attachment-budget"
            className="zv-gateway-card__input"
            inputMode="numeric"
            value={text}
            aria-invalid={parsed === null}
            data-testid="attachment-budget"
            onChange={(event) => {
              setText(event.target.value);
            }}
          />
          <button
            type="submit"
            className="zv-button zv-button--primary"
            data-testid="attachment-budget-save"
          >
            {t("contextSettings.save")}
          </button>
        </div>
      </form>

      <div className="zv-settings__card zv-settings__row">
        <div className="zv-settings__row-text">
          <label className="zv-settings__card-title" htmlFor="zv-repository-map">
            {t("contextSettings.map")}
          </label>
          <div className="zv-settings__card-desc">{t("contextSettings.mapDesc")}</div>
        </div>
        <div className="zv-settings__row-slot">
          <input
            id="zv-repository-map"
            type="checkbox"
            role="switch"
            checked={map}
            data-testid="repository-map"
            onChange={(event) => {
              store.setRepositoryMap(event.target.checked);
            }}
          />
        </div>
      </div>
    </div>
  );
}
