import {
  emptyGitStatus,
  type FileNode,
  type GitStatus,
  type SessionCursor,
  type SystemInfo,
} from "../bridge";
import { DEFAULT_ATTACHMENT_BUDGET } from "../agent/attachedContext";
import { DEFAULT_GATEWAY_URL } from "../gateway/gatewayUrl";
import type { AccountInfo } from "../gateway/accountTypes";
import { BUILTIN_MODELS } from "../models/builtinModels";
import type { ModelDescriptor } from "../models/modelDescriptor";
import type { OllamaModelInfo } from "../models/ollamaTypes";
import { readOllamaUrl } from "../models/ollamaUrl";
import type { ModelServer, ServerModels } from "../models/modelServers";
import type { Theme } from "../theme/theme";
import type { ProjectEntry } from "./projectEntry";
import type { TerminalLog } from "./terminalLog";
import type { ChatSession } from "./sessions";

export type Screen = "home" | "workspace" | "settings";
export type WorkspaceMode = "vibe" | "ide";
export type SettingsTab =
  | "account"
  | "limits"
  | "devices"
  | "ollama"
  | "appearance"
  | "about"
  | "context"
  // The user's own model servers.
  | "servers";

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
  /**
   * Counts the times the tab's text was replaced from outside its editor (the
   * disk, the agent), so that an open editor takes the new text even when it
   * equals an earlier copy; absent until the first replacement.
   */
  revision?: number;
}

/** What the changes dialog shows: one file, or the whole folder (null). */
export interface DiffTarget {
  filePath: string | null;
}

/** One command of the terminal, running or finished, with what it printed. */
export interface TerminalEntry {
  id: string;
  /** The command as run, trimmed. */
  command: string;
  /** The folder it ran in: the active project's path, or empty. */
  cwd: string;
  /** The core's id of the run, once its start was answered. */
  runId: string | null;
  running: boolean;
  /** Both output streams as lines; grows in place while the command runs. */
  output: TerminalLog;
  /** The output's revision when the entry was last replaced: views follow it. */
  revision: number;
  /** The exit code; null while running; 1 when the start was refused. */
  exitCode: number | null;
  /** Run time; 0 while running or when the start was refused. */
  durationMs: number;
  /** A stop (or the studio's exit) ended it. */
  cancelled: boolean;
  /** An output stream went past the core's cap. */
  cut: boolean;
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
  /**
   * The account shown is the one remembered from the last time the gateway
   * answered, not a current one (the gateway is out of reach).
   */
  accountStale: boolean;
  /** The user chose to work without an account: local models only, until a sign-in. */
  localMode: boolean;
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

  // Chat: whose turn runs, and the stored sessions not listed yet.
  /** The session whose turn is running; null while none runs. */
  turnSessionId: string | null;
  /** Where the next page of stored sessions starts; null once every stored session is listed. */
  sessionsNext: SessionCursor | null;
  /** A page of stored sessions is being read. */
  sessionsLoading: boolean;
  /** The commands typed in the terminal per project folder, oldest first (stored). */
  terminalHistories: Record<string, string[]>;
  /** The active project's own quick commands; empty: the fixed ones are offered. */
  terminalQuickCommands: string[];

  // Attachments and the agent's context settings.
  /** Relative paths of the files attached to each session, in attachment order. */
  sessionAttachments: Record<string, string[]>;
  /** Characters of attached file text one turn may send. */
  attachmentBudget: number;
  /** The repository map goes with every turn. */
  repositoryMap: boolean;
  /** The user's own model servers, in the order they were added (stored, keys apart). */
  modelServers: ModelServer[];
  /** What each server (by id) answered when its models were last asked for. */
  serverModels: Record<string, ServerModels>;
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
    accountStale: false,
    localMode: false,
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
    turnSessionId: null,
    sessionsNext: null,
    sessionsLoading: false,
    terminalHistories: {},
    terminalQuickCommands: [],
    sessionAttachments: {},
    attachmentBudget: DEFAULT_ATTACHMENT_BUDGET,
    repositoryMap: true,
    modelServers: [],
    serverModels: {},
  };
}
