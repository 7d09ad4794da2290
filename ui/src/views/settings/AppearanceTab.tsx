import { LanguagePicker, useI18n, type TextKey } from "../../i18n";
import type { Theme } from "../../theme/theme";
import { GatewayAddressCard } from "./GatewayAddressCard";
import { PALETTE_PREVIEW_LABEL } from "./settingsTexts";
import type { SettingsTabProps } from "./settingsTypes";

const PALETTES: readonly { theme: Theme; title: TextKey; desc: TextKey }[] = [
  {
    theme: "dark",
    title: "settings.appearance.darkTitle",
    desc: "settings.appearance.darkDesc",
  },
  {
    theme: "light",
    title: "settings.appearance.lightTitle",
    desc: "settings.appearance.lightDesc",
  },
];

/** The "general and appearance" tab: the interface language, the gateway address and the palette. */
export function AppearanceTab(props: SettingsTabProps) {
  const { theme, chooseTheme } = props;
  const { t } = useI18n();
  return (
    <div className="zv-settings__tab" data-testid="settings-appearance">
      <h1 className="zv-settings__heading">{t("settings.appearance.title")}</h1>
      <p className="zv-settings__lead">{t("settings.appearance.desc")}</p>

      <div className="zv-settings__card zv-settings__row">
        <div className="zv-settings__row-text">
          <div className="zv-settings__card-title">{t("settings.appearance.language")}</div>
          <div className="zv-settings__card-desc">{t("settings.appearance.languageDesc")}</div>
        </div>
        <div className="zv-settings__row-slot">
          <LanguagePicker align="right" />
        </div>
      </div>

      <GatewayAddressCard
        gatewayUrl={props.gatewayUrl}
        setGatewayUrl={props.setGatewayUrl}
        showMessage={props.showMessage}
      />

      <div className="zv-palettes">
        {PALETTES.map((palette) => (
          <button
            key={palette.theme}
            type="button"
            className={palette.theme === theme ? "zv-palette zv-palette--active" : "zv-palette"}
            aria-pressed={palette.theme === theme}
            data-testid={`palette-${palette.theme}`}
            onClick={() => {
              chooseTheme(palette.theme);
            }}
          >
            <div className="zv-palette__preview" data-theme={palette.theme}>
              <span className="zv-palette__label">{PALETTE_PREVIEW_LABEL[palette.theme]}</span>
              <span className="zv-palette__dot" />
            </div>
            <div className="zv-palette__title">{t(palette.title)}</div>
            <div className="zv-palette__desc">{t(palette.desc)}</div>
          </button>
        ))}
      </div>
    </div>
  );
}
