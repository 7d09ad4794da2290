import { ArrowLeft, CircleAlert, CircleCheck } from "lucide-react";
import { useEffect, useState } from "react";

import { useI18n } from "../../i18n";
import type { SettingsTab } from "../../shell/appState";
import { SETTINGS_TABS } from "./settingsTabs";
import type { SettingsInputs } from "./settingsTypes";
import { useBanner } from "./useBanner";
import "./settings.css";

/**
 * The settings screen: the navigation column, the banner and the page of the
 * current tab. Its tab, banner and forms live only while it is shown.
 */
export function SettingsFrame(props: SettingsInputs) {
  const { t } = useI18n();
  const { initialTab, tabRequest, onBack, ollamaOnline, refreshOllamaState } = props;
  const [tab, setTab] = useState<SettingsTab>(initialTab);
  const [banner, showMessage, clearMessage] = useBanner();

  // The screen follows later changes of the tab it is given.
  useEffect(() => {
    setTab(initialTab);
  }, [initialTab, tabRequest]);

  useEffect(() => {
    if (tab === "ollama") refreshOllamaState().catch(() => undefined);
  }, [tab, refreshOllamaState]);

  const entry = SETTINGS_TABS.find((candidate) => candidate.id === tab) ?? SETTINGS_TABS[4];
  const Page = entry?.page;

  return (
    <div className="zv-settings" data-testid="settings-screen">
      <nav className="zv-settings__nav">
        <button
          type="button"
          className="zv-settings__back"
          onClick={onBack}
          data-testid="settings-back"
        >
          <ArrowLeft size={15} aria-hidden="true" />
          <span>{t("settings.back")}</span>
        </button>
        <div className="zv-settings__caption">{t("settings.title")}</div>
        {SETTINGS_TABS.map(({ id, label, icon: Icon }) => (
          <button
            key={id}
            type="button"
            className={
              id === tab
                ? "zv-settings__nav-item zv-settings__nav-item--on"
                : "zv-settings__nav-item"
            }
            aria-current={id === tab ? "page" : undefined}
            data-testid={`settings-tab-${id}`}
            onClick={() => {
              setTab(id);
            }}
          >
            <Icon size={16} aria-hidden="true" />
            <span className="zv-settings__nav-label">{t(label)}</span>
            {id === "ollama" && (
              <span
                className={ollamaOnline ? "zv-dot zv-dot--green" : "zv-dot zv-dot--grey"}
                data-testid="ollama-dot"
                data-online={ollamaOnline}
              />
            )}
          </button>
        ))}
      </nav>
      <section className="zv-settings__page">
        <div
          className={
            tab === "ollama"
              ? "zv-settings__column zv-settings__column--wide"
              : "zv-settings__column"
          }
        >
          {banner && (
            <div
              className={`zv-settings__banner zv-settings__banner--${banner.kind}`}
              role={banner.kind === "err" ? "alert" : "status"}
              data-testid="settings-banner"
              data-kind={banner.kind}
            >
              {banner.kind === "ok" ? <CircleCheck size={16} /> : <CircleAlert size={16} />}
              <span>{banner.text}</span>
            </div>
          )}
          {Page && (
            <Page
              {...props}
              showMessage={showMessage}
              clearMessage={clearMessage}
              switchTab={setTab}
            />
          )}
        </div>
      </section>
    </div>
  );
}
