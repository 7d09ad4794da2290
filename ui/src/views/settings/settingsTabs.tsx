import {
  Cpu,
  Gauge,
  Info,
  MonitorSmartphone,
  Palette,
  UserRound,
  type LucideIcon,
} from "lucide-react";
import type { ComponentType } from "react";

import { useI18n, type TextKey } from "../../i18n";
import type { SettingsTab } from "../../shell/appState";
import { AppearanceTab } from "./AppearanceTab";
import type { SettingsTabProps } from "./settingsTypes";

export interface SettingsTabEntry {
  id: SettingsTab;
  label: TextKey;
  icon: LucideIcon;
  page: ComponentType<SettingsTabProps>;
}

/** A tab whose page is built elsewhere: until then it shows its heading. */
function headingOnly(label: TextKey): ComponentType<SettingsTabProps> {
  function HeadingOnly() {
    const { t } = useI18n();
    return (
      <div className="zv-settings__tab">
        <h1 className="zv-settings__heading">{t(label)}</h1>
      </div>
    );
  }
  return HeadingOnly;
}

/** The tabs, in the order of the navigation. */
export const SETTINGS_TABS: readonly SettingsTabEntry[] = [
  {
    id: "account",
    label: "settings.tab.account",
    icon: UserRound,
    page: headingOnly("settings.tab.account"),
  },
  {
    id: "limits",
    label: "settings.tab.limits",
    icon: Gauge,
    page: headingOnly("settings.tab.limits"),
  },
  {
    id: "devices",
    label: "settings.tab.devices",
    icon: MonitorSmartphone,
    page: headingOnly("settings.tab.devices"),
  },
  {
    id: "ollama",
    label: "settings.tab.ollama",
    icon: Cpu,
    page: headingOnly("settings.tab.ollama"),
  },
  { id: "appearance", label: "settings.tab.appearance", icon: Palette, page: AppearanceTab },
  { id: "about", label: "settings.tab.about", icon: Info, page: headingOnly("settings.tab.about") },
];
