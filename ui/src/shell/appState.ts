import { emptyGitStatus, type FileNode, type GitStatus, type SystemInfo } from "../bridge";
import { DEFAULT_GATEWAY_URL } from "../gateway/gatewayUrl";
import type { AccountInfo } from "../gateway/accountTypes";
import { BUILTIN_MODELS } from "../models/builtinModels";
import type { ModelDescriptor } from "../models/modelDescriptor";
import type { OllamaModelInfo } from "../models/ollamaTypes";
import { readOllamaUrl } from "../models/ollamaUrl";
import type { Theme } from "../theme/theme";
import type { ProjectEntry } from "./projectEntry";
import type { ChatSession } from "./sessions";

export type Screen = "home" | "workspace" | "settings";
export type WorkspaceMode = "vibe" | "ide";
export type SettingsTab = "account" | "limits" | "devices" | "ollama" | "appearance" | "about";

/** One open file of the editor. */
export interface EditorTab {
  path: string;
  relPath: string;
  title: string;
  text: string;
  savedText: string;
  /** Why the tab may not be edited or saved (its read was lossy); absent when it may. */
  readOnlyReason?: string;
  /** What the disk holds when it changed under unsaved text; absent otherwise. */
  diskText?: string;
}

/** What the changes dialog shows: one file, or the whole folder (null). */
export interface DiffTarget {
  filePath: string | null;
}

/** One finished command of the terminal, with what it printed. */
export interface TerminalEntry {
  id: string;
  /** The command as run, trimmed. */
  command: string;
  /** The folder it ran in: the active project's path, or empty. */
  cwd: string;
  stdout: string;
  /** Error output, or the failure's message when the call was refused. */
  stderr: string;
  /** The exit code; 1 when the call was refused. */
  exitCode: number;
  /** Run time; 0 when the call was refused. */
  durationMs: number;
  /** Local time of day when the entry was added (kept, not shown). */
  timestamp: string;
}

/** The application-wide state: one instance for the window. */
export interface AppState {
  booting: boolean;
  theme: Theme;
  screen: Screen;
  previousScreen: Screen;
  workspaceMode: WorkspaceMode;
  sidebarOpen: boolean;
  settingsTab: SettingsTab;
  /** Counts the openings of the settings screen, so a repeated request for a tab is followed too. */
  settingsRequest: number;
  authDialogOpen: boolean;
  gatewayUrl: string;
  token: string | null;
  gatewayOnline: boolean;
  baseModels: ModelDescriptor[];
  account: AccountInfo | null;
  authenticated: boolean;
  systemInfo: SystemInfo | null;
  ollamaUrl: string;
  ollamaOnline: boolean;
  ollamaModels: OllamaModelInfo[];
  projects: ProjectEntry[];
  activeProject: ProjectEntry | null;
  notice: string | null;

  sessions: ChatSession[];
  activeSessionId: string | null;
  /** The request text shared by every composer. */
  draft: string;
  /** A turn is running; one at a time for the whole interface. */
  turnRunning: boolean;

  fileTree: FileNode[];
  treeLoading: boolean;
  gitStatus: GitStatus;
  editorTabs: EditorTab[];
  activeTabPath: string | null;
  diffTarget: DiffTarget | null;
  /** The terminal's history, oldest first; never stored, not tied to a project. */
  terminalEntries: TerminalEntry[];
  /** A terminal command is in progress; one at a time. */
  terminalRunning: boolean;
}

export function initialAppState(): AppState {
  return {
    booting: true,
    theme: "dark",
    screen: "home",
    previousScreen: "home",
    workspaceMode: "vibe",
    sidebarOpen: true,
    settingsTab: "appearance",
    settingsRequest: 0,
    authDialogOpen: false,
    gatewayUrl: DEFAULT_GATEWAY_URL,
    token: null,
    gatewayOnline: false,
    baseModels: [...BUILTIN_MODELS],
    account: null,
    authenticated: false,
    systemInfo: null,
    ollamaUrl: readOllamaUrl(),
    ollamaOnline: false,
    ollamaModels: [],
    projects: [],
    activeProject: null,
    notice: null,
    sessions: [],
    activeSessionId: null,
    draft: "",
    turnRunning: false,
    fileTree: [],
    treeLoading: false,
    gitStatus: emptyGitStatus(),
    editorTabs: [],
    activeTabPath: null,
    diffTarget: null,
    terminalEntries: [],
    terminalRunning: false,
  };
}
