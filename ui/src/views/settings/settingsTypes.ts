import type { SystemInfo } from "../../bridge";
import type { AccountInfo } from "../../gateway/accountTypes";
import type { OllamaModelInfo } from "../../models/ollamaTypes";
import type { SettingsTab } from "../../shell/appState";
import type { Theme } from "../../theme/theme";

export type BannerKind = "ok" | "err";

export interface BannerMessage {
  kind: BannerKind;
  text: string;
}

/** What the settings screen is given, and what every tab receives from it. */
export interface SettingsInputs {
  initialTab: SettingsTab;
  /** Changes whenever the tab is asked for again. */
  tabRequest?: number;
  onBack: () => void;
  gatewayUrl: string;
  refreshGatewayState: () => Promise<void>;
  token: string | null;
  completeSignIn: (token: string, name?: string) => Promise<void>;
  completeSignOut: () => void;
  account: AccountInfo | null;
  authenticated: boolean;
  theme: Theme;
  chooseTheme: (theme: Theme) => void;
  systemInfo: SystemInfo | null;
  ollamaUrl: string;
  setOllamaUrl: (address: string) => void;
  ollamaOnline: boolean;
  ollamaModels: OllamaModelInfo[];
  refreshOllamaState: (address?: string) => Promise<{ online: boolean; count: number }>;
  selectLocalModel: (modelId: string) => void;
}

export interface SettingsTabProps extends SettingsInputs {
  /** Shows a result in the banner at the top of the page. */
  showMessage: (kind: BannerKind, text: string) => void;
  /** Switches the screen to another tab. */
  switchTab: (tab: SettingsTab) => void;
}
