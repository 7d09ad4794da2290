import { Cpu, LogIn, RefreshCw } from "lucide-react";
import type { CSSProperties } from "react";

import type { UsageWindow } from "../../gateway/accountTypes";
import { useI18n } from "../../i18n";
import { StaleAccountNote } from "./StaleAccountNote";
import { barPercent, bonusChip, planRenewal, planTitle, windowFigures } from "./accountFigures";
import { LIMITS_TEXT } from "./accountTexts";
import type { SettingsTabProps } from "./settingsTypes";
import "../account/signIn.css";
import "./accountTabs.css";

function QuotaWindow({ window, tone }: { window: UsageWindow; tone: "accent" | "green" }) {
  const fill = { width: `${barPercent(window.used_percent)}%` } satisfies CSSProperties;
  return (
    <div className="zv-quota" data-testid={`quota-${tone}`}>
      <div className="zv-quota__head">
        <span>{window.label}</span>
        <span className="zv-quota__figures">{windowFigures(window)}</span>
      </div>
      <div className="zv-quota__track">
        <div
          className={`zv-quota__fill zv-quota__fill--${tone}`}
          style={fill}
          data-testid="quota-fill"
        />
      </div>
    </div>
  );
}

/** The limits tab: the plan and the cloud-quota windows, read-only. */
export function LimitsTab({
  account,
  authenticated,
  accountStale = false,
  refreshGatewayState,
  switchTab,
}: SettingsTabProps) {
  const { t } = useI18n();
  return (
    <div className="zv-settings__tab" data-testid="settings-limits">
      <div className="zv-settings__title-row">
        <h1 className="zv-settings__heading">{t("settings.tab.limits")}</h1>
        <button
          type="button"
          className="zv-button"
          onClick={() => {
            refreshGatewayState().catch(() => undefined);
          }}
        >
          <RefreshCw size={14} aria-hidden="true" />
          {t("settings.refresh")}
        </button>
      </div>
      <p className="zv-settings__lead">{LIMITS_TEXT.desc}</p>
      {authenticated && account && accountStale && <StaleAccountNote />}
      {authenticated && account ? (
        <div className="zv-settings__card" data-testid="limits-card">
          <div className="zv-settings__row">
            <div className="zv-settings__row-text">
              <div className="zv-settings__card-title">{planTitle(account)}</div>
              <div className="zv-settings__card-desc">{planRenewal(account)}</div>
            </div>
            <span className="zv-plan-chip">{bonusChip(account.bonus_requests)}</span>
          </div>
          {account.five_hour_window && (
            <QuotaWindow window={account.five_hour_window} tone="accent" />
          )}
          {account.weekly_window && <QuotaWindow window={account.weekly_window} tone="green" />}
        </div>
      ) : (
        <div className="zv-settings__card" data-testid="limits-signin">
          <div className="zv-settings__card-title">{LIMITS_TEXT.signInTitle}</div>
          <p className="zv-settings__card-desc">{LIMITS_TEXT.signInBody}</p>
          <div className="zv-settings__buttons">
            <button
              type="button"
              className="zv-button zv-button--primary"
              onClick={() => {
                switchTab("account");
              }}
            >
              <LogIn size={14} aria-hidden="true" />
              {t("settings.limits.goLogin")}
            </button>
            <button
              type="button"
              className="zv-button"
              onClick={() => {
                switchTab("ollama");
              }}
            >
              <Cpu size={14} aria-hidden="true" />
              {LIMITS_TEXT.goOllama}
            </button>
          </div>
        </div>
      )}
    </div>
  );
}
