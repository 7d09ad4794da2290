import type { SystemInfo } from "../../bridge";
import type { AccountInfo } from "../../gateway/accountTypes";
import type { OllamaModelInfo } from "../../models/ollamaTypes";
import type { SettingsTab } from "../../shell/appState";
import type { Theme } from "../../theme/theme";
import type { AccountTabsState } from "./accountTabsState";
import type { OllamaDownloads } from "./ollama/ollamaDownloads";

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
  /** Uses another gateway address from now on (empty: the default), and asks it at once. */
  setGatewayUrl?: (address: string) => void;
  refreshGatewayState: () => Promise<void>;
  token: string | null;
  completeSignIn: (token: string, name?: string) => Promise<void>;
  completeSignOut: () => void;
  account: AccountInfo | null;
  authenticated: boolean;
  /** The account shown is the last one seen, the gateway being out of reach. */
  accountStale?: boolean;
  theme: Theme;
  chooseTheme: (theme: Theme) => void;
  systemInfo: SystemInfo | null;
  ollamaUrl: string;
  setOllamaUrl: (address: string) => void;
  ollamaOnline: boolean;
  ollamaModels: OllamaModelInfo[];
  refreshOllamaState: (address?: string) => Promise<{ online: boolean; count: number }>;
  selectLocalModel: (modelId: string) => void;
  /** What the account, limits and devices tabs keep while the screen is shown. */
  accountTabs?: AccountTabsState;
  /** The screen's model downloads, which outlive a switch between its tabs. */
  ollamaDownloads?: OllamaDownloads;
}

export interface SettingsTabProps extends SettingsInputs {
  /** Shows a result in the banner at the top of the page. */
  showMessage: (kind: BannerKind, text: string) => void;
  /** Empties the banner, as a form does when it is sent. */
  clearMessage: () => void;
  /** Switches the screen to another tab. */
  switchTab: (tab: SettingsTab) => void;
}
