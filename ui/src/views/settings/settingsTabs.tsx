import {
  Cpu,
  Gauge,
  Info,
  MonitorSmartphone,
  Palette,
  Paperclip,
  Server,
  UserRound,
  type LucideIcon,
} from "lucide-react";
import type { ComponentType } from "react";

import type { TextKey } from "../../i18n";
import type { SettingsTab } from "../../shell/appState";
import { AboutTab } from "./AboutTab";
import { AccountTab } from "./AccountTab";
import { AppearanceTab } from "./AppearanceTab";
import { ContextSettingsTab } from "./context/ContextSettingsTab";
import { DevicesTab } from "./DevicesTab";
import { LimitsTab } from "./LimitsTab";
import { ModelServersTab } from "./modelServers/ModelServersTab";
import { OllamaTab } from "./ollama/OllamaTab";
import type { SettingsTabProps } from "./settingsTypes";

export interface SettingsTabEntry {
  id: SettingsTab;
  label: TextKey;
  icon: LucideIcon;
  page: ComponentType<SettingsTabProps>;
}

/** The tabs, in the order of the navigation. */
export const SETTINGS_TABS: readonly SettingsTabEntry[] = [
  {
    id: "account",
    label: "settings.tab.account",
    icon: UserRound,
    page: AccountTab,
  },
  {
    id: "limits",
    label: "settings.tab.limits",
    icon: Gauge,
    page: LimitsTab,
  },
  {
    id: "devices",
    label: "settings.tab.devices",
    icon: MonitorSmartphone,
    page: DevicesTab,
  },
  {
    id: "ollama",
    label: "settings.tab.ollama",
    icon: Cpu,
    page: OllamaTab,
  },
  // The user's own OpenAI-compatible model servers.
  { id: "servers", label: "servers.tab", icon: Server, page: ModelServersTab },
  { id: "appearance", label: "settings.tab.appearance", icon: Palette, page: AppearanceTab },
  { id: "about", label: "settings.tab.about", icon: Info, page: AboutTab },
  // The agent's context: attachment budget and repository map.
  { id: "context", label: "contextSettings.tab", icon: Paperclip, page: ContextSettingsTab },
];
