import {
  emptyGitStatus,
  getGitStatus,
  getProjectSummary,
  getSystemInfo,
  listProjectFiles,
  localBootstrap,
  localRemoveProject,
  localUpsertProject,
  localUpsertSession,
  pickProjectFolder,
  type BootstrapSnapshot,
  type ProjectSummary,
} from "../bridge";
import { checkGatewayHealth, fetchAccount, fetchManagedModels } from "../gateway/accountApi";
import { DEFAULT_GATEWAY_URL } from "../gateway/gatewayUrl";
import { modelsFromCache } from "../models/managedModels";
import { listOllamaModels } from "../models/ollamaClient";
import { saveOllamaUrl } from "../models/ollamaUrl";
import { parseTheme, type Theme } from "../theme/theme";
import {
  initialAppState,
  type AppState,
  type Screen,
  type SettingsTab,
  type WorkspaceMode,
} from "./appState";
import {
  entryForFolder,
  entryFromRecord,
  folderPath,
  recordFromEntry,
  reopenedEntry,
  withSummary,
  type ProjectEntry,
} from "./projectEntry";
import { readBrowserPreference, writePreference } from "./preferences";
import {
  activeSession,
  newSession,
  recordFromSession,
  sessionFromRecord,
  withNewTask,
  type SessionChoice,
} from "./sessions";
import {
  NOTICE_FOLDER_DIALOG_FAILED,
  NOTICE_LOCAL_MODEL_SELECTED,
  NOTICE_PROJECT_OPENED,
  NOTICE_PROJECT_REMOVED,
  NOTICE_SIGNED_IN_AS,
  NOTICE_SIGNED_OUT,
} from "./shellTexts";

/** The boot shows the splash screen at least this long. */
export const BOOT_MINIMUM_MS = 920;
/** How often the gateway state is refreshed while the interface is up. */
export const GATEWAY_REFRESH_MS = 30_000;
export const NOTICE_MS = 2600;
/** How many remembered projects the boot summarises afresh. */
export const BOOT_SUMMARY_COUNT = 6;

export interface AppStoreOptions {
  /** Resolves after the given time; the boot's minimum duration waits on it. */
  wait?: (ms: number) => Promise<void>;
  now?: () => number;
}

type Listener = () => void;
type Patch = Partial<AppState>;
/** Whether the interface is still up for the work that holds it. */
type Alive = () => boolean;

const always: Alive = () => true;

function settled<T>(promise: Promise<T>): Promise<T | null> {
  return promise.then(
    (value) => value,
    () => null,
  );
}

/** The message of an error object; rejections of commands are plain texts and carry none. */
function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : "";
}

function blankToNull(token: string | null | undefined): string | null {
  const trimmed = token?.trim() ?? "";
  return trimmed === "" ? null : trimmed;
}

/**
 * The application state and every operation the screens are given. Views
 * read the state through a subscription and call these operations; they
 * never talk to the core or the gateway themselves.
 */
export class AppStore {
  private state: AppState = initialAppState();
  private readonly listeners = new Set<Listener>();
  private noticeTimer: ReturnType<typeof setTimeout> | undefined;
  private readonly wait: (ms: number) => Promise<void>;
  private readonly now: () => number;

  constructor(options: AppStoreOptions = {}) {
    this.wait =
      options.wait ??
      ((ms) =>
        new Promise((resolve) => {
          setTimeout(resolve, ms);
        }));
    this.now = options.now ?? Date.now;
  }

  readonly getState = (): AppState => this.state;

  readonly subscribe = (listener: Listener): (() => void) => {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  };

  private set(patch: Patch | ((state: AppState) => Patch)): void {
    const previous = this.state;
    const change = typeof patch === "function" ? patch(previous) : patch;
    this.state = { ...previous, ...change };
    for (const listener of [...this.listeners]) listener();
    // Whenever the active entry is set or replaced, the tree and Git status follow it.
    if (this.state.activeProject !== previous.activeProject)
      void this.refreshWorkspace(this.state.activeProject);
  }

  /**
   * Boots the interface and keeps the gateway state fresh every 30 seconds.
   * Returns the function that tears it down: nothing the boot still awaits is
   * written afterwards.
   */
  start(): () => void {
    let up = true;
    const alive: Alive = () => up;
    void this.boot(alive);
    const timer = setInterval(() => {
      void this.refreshWith(this.state.gatewayUrl, this.state.token, alive);
    }, GATEWAY_REFRESH_MS);
    return () => {
      up = false;
      clearInterval(timer);
      clearTimeout(this.noticeTimer);
    };
  }

  private async boot(alive: Alive): Promise<void> {
    // Marks for measuring how soon after the minimum the shell is ready.
    performance.mark("zv-boot-start");
    const minimum = this.wait(BOOT_MINIMUM_MS);
    const [systemInfo, snapshot] = await Promise.all([
      settled(getSystemInfo()),
      settled(localBootstrap()),
    ]);
    if (!alive()) return;
    const { gatewayUrl, token } = snapshot
      ? this.applySnapshot(snapshot, alive)
      : this.applyBrowserPreferences();
    this.set({ systemInfo, gatewayUrl, token });
    this.refreshOllamaState().catch(() => undefined);
    await Promise.all([minimum, this.refreshWith(gatewayUrl, token, alive).catch(() => undefined)]);
    if (!alive()) return;
    this.set({ booting: false });
    performance.mark("zv-boot-end");
  }

  private applySnapshot(
    snapshot: BootstrapSnapshot,
    alive: Alive,
  ): { gatewayUrl: string; token: string | null } {
    const kv = snapshot.kv;
    const patch: Patch = {};
    const theme = parseTheme(kv["theme"]);
    if (theme) patch.theme = theme;
    const cached = kv["cached_models"];
    if (cached) {
      const models = modelsFromCache(cached);
      if (models) patch.baseModels = models;
    }
    const now = this.now();
    const projects = snapshot.projects.map((record) => entryFromRecord(record, now));
    const active = projects[0] ?? null;
    const fresh = newSession(active, now);
    patch.projects = projects;
    patch.activeProject = active;
    patch.sessions = [fresh, ...snapshot.sessions.map(sessionFromRecord)];
    patch.activeSessionId = fresh.id;
    this.set(patch);
    for (const project of projects.slice(0, BOOT_SUMMARY_COUNT)) {
      void this.refreshSummary(project.path, alive);
    }
    return {
      gatewayUrl: kv["gateway_url"] ? kv["gateway_url"] : DEFAULT_GATEWAY_URL,
      token: blankToNull(kv["auth_token"]),
    };
  }

  private applyBrowserPreferences(): { gatewayUrl: string; token: string | null } {
    if (readBrowserPreference("theme") === "light") this.set({ theme: "light" });
    const url = readBrowserPreference("gateway_url");
    return {
      gatewayUrl: url ? url : DEFAULT_GATEWAY_URL,
      token: blankToNull(readBrowserPreference("auth_token")),
    };
  }

  /** One remembered project summarised afresh at boot; the stored record follows. */
  private async refreshSummary(path: string, alive: Alive): Promise<void> {
    const summary = await settled(getProjectSummary(path));
    if (!alive() || !summary?.exists) return;
    const entry = this.state.projects.find((project) => project.path === path);
    // A project forgotten meanwhile stays forgotten: writing it would bring it back.
    if (!entry) return;
    const updated = withSummary(entry, summary);
    this.set((state) => ({
      projects: state.projects.map((project) => (project.path === path ? updated : project)),
      activeProject: state.activeProject?.path === path ? updated : state.activeProject,
    }));
    localUpsertProject(recordFromEntry(updated)).catch(() => undefined);
  }

  /** Health check, then model list and account, with the given or the current address and token. */
  refreshGatewayState = (url?: string, token?: string | null): Promise<void> =>
    this.refreshWith(url ?? this.state.gatewayUrl, token === undefined ? this.state.token : token);

  private async refreshWith(url: string, token: string | null, alive: Alive = always) {
    const online = await checkGatewayHealth(url);
    if (!alive()) return;
    this.set({ gatewayOnline: online });
    if (!online) {
      if (!token) this.set({ authenticated: false, account: null });
      return;
    }
    const [models, result] = await Promise.all([fetchManagedModels(url), fetchAccount(url, token)]);
    if (!alive()) return;
    writePreference("cached_models", JSON.stringify(models));
    const patch: Patch = { baseModels: models };
    // An answer about a token that has since been replaced (sign-in, sign-out)
    // says nothing about the current one.
    if ((token ?? null) === this.state.token) {
      if (result.tokenExpired) {
        patch.token = null;
        writePreference("auth_token", "");
      }
      patch.authenticated = result.authenticated;
      patch.account = result.authenticated ? result.account : null;
    }
    this.set(patch);
  }

  showNotice = (text: string): void => {
    clearTimeout(this.noticeTimer);
    this.set({ notice: text });
    this.noticeTimer = setTimeout(() => {
      this.set({ notice: null });
    }, NOTICE_MS);
  };

  writePreference = writePreference;

  openSettings = (tab?: SettingsTab): void => {
    this.set((state) => ({
      previousScreen: state.screen === "settings" ? state.previousScreen : state.screen,
      settingsTab: tab ?? state.settingsTab,
      settingsRequest: state.settingsRequest + 1,
      screen: "settings",
    }));
  };

  /** The settings screen's Back action. */
  closeSettings = (): void => {
    this.set((state) => ({ screen: state.previousScreen }));
  };

  showScreen = (screen: Screen): void => {
    this.set({ screen });
  };

  /** The title bar's mode switch: from the start or settings screen it opens the workspace. */
  chooseWorkspaceMode = (mode: WorkspaceMode): void => {
    this.set((state) => ({
      workspaceMode: mode,
      screen: state.screen === "settings" || state.screen === "home" ? "workspace" : state.screen,
    }));
  };

  /** Ctrl+1 and Ctrl+2: the workspace in that mode, from any screen. */
  showWorkspace = (mode: WorkspaceMode): void => {
    this.set({ workspaceMode: mode, screen: "workspace" });
  };

  toggleSidebar = (): void => {
    this.set((state) => ({ sidebarOpen: !state.sidebarOpen }));
  };

  chooseTheme = (theme: Theme): void => {
    this.set({ theme });
    writePreference("theme", theme);
  };

  toggleTheme = (): void => {
    this.chooseTheme(this.state.theme === "dark" ? "light" : "dark");
  };

  setAuthDialogOpen = (open: boolean): void => {
    this.set({ authDialogOpen: open });
  };

  completeSignIn = async (token: string, name?: string): Promise<void> => {
    this.set({ token });
    writePreference("auth_token", token);
    await this.refreshWith(this.state.gatewayUrl, token);
    this.set({ authenticated: true, screen: "home" });
    if (name) this.showNotice(NOTICE_SIGNED_IN_AS + name);
  };

  completeSignOut = (): void => {
    this.set({ token: null, authenticated: false, account: null, screen: "home" });
    writePreference("auth_token", "");
    this.showNotice(NOTICE_SIGNED_OUT);
  };

  refreshOllamaState = async (address?: string): Promise<{ online: boolean; count: number }> => {
    const result = await listOllamaModels(address ?? this.state.ollamaUrl);
    this.set({ ollamaOnline: result.online, ollamaModels: result.models });
    return { online: result.online, count: result.models.length };
  };

  setOllamaUrl = (address: string): void => {
    this.set({ ollamaUrl: saveOllamaUrl(address) });
  };

  /** Changes the active session's model, effort or autonomy; a stored session is written again. */
  updateActiveSession = (change: Partial<SessionChoice>): void => {
    const current = activeSession(this.state.sessions, this.state.activeSessionId);
    if (!current) return;
    const updated = { ...current, ...change };
    this.set((state) => ({
      sessions: state.sessions.map((session) => (session.id === current.id ? updated : session)),
    }));
    if (updated.persisted && !updated.isPrivate)
      localUpsertSession(recordFromSession(updated)).catch(() => undefined);
  };

  selectLocalModel = (modelId: string): void => {
    this.updateActiveSession({ modelId });
    this.set({ screen: "workspace" });
    this.showNotice(NOTICE_LOCAL_MODEL_SELECTED);
  };

  newTask = (): void => {
    const { sessions, activeId } = withNewTask(
      this.state.sessions,
      this.state.activeSessionId,
      this.state.activeProject,
      this.now(),
    );
    this.set({ sessions, activeSessionId: activeId, draft: "", screen: "workspace" });
  };

  /** Makes a remembered project active, with its summary taken afresh. */
  openProject = async (entry: ProjectEntry): Promise<void> => {
    const summary = await settled(getProjectSummary(entry.path));
    const updated = reopenedEntry(entry, summary, this.now());
    localUpsertProject(recordFromEntry(updated)).catch(() => undefined);
    this.set((state) => ({
      projects: [updated, ...state.projects.filter((project) => project.path !== entry.path)],
      activeProject: updated,
      editorTabs: [],
      activeTabPath: null,
      screen: "workspace",
    }));
  };

  /** Picks a folder and makes it the active project; the same folder in another case is one entry. */
  addProjectFolder = async (): Promise<void> => {
    let picked: string | null;
    try {
      picked = await pickProjectFolder();
    } catch (error) {
      this.showNotice(messageOf(error) || NOTICE_FOLDER_DIALOG_FAILED);
      return;
    }
    if (picked === null) return;
    const path = folderPath(picked);
    const summary: ProjectSummary | null = await settled(getProjectSummary(path));
    const entry = entryForFolder(path, summary, this.now());
    localUpsertProject(recordFromEntry(entry)).catch(() => undefined);
    const key = path.toLowerCase();
    this.set((state) => ({
      projects: [entry, ...state.projects.filter((project) => project.path.toLowerCase() !== key)],
      activeProject: entry,
      editorTabs: [],
      activeTabPath: null,
    }));
    this.showNotice(NOTICE_PROJECT_OPENED + entry.name);
    if (this.state.screen === "home") this.set({ screen: "workspace" });
  };

  /** Forgets a project (the folder on disk is not touched). */
  removeProject = (path: string): void => {
    localRemoveProject(path).catch(() => undefined);
    this.set((state) => {
      const projects = state.projects.filter((project) => project.path !== path);
      const activeProject =
        state.activeProject?.path === path ? (projects[0] ?? null) : state.activeProject;
      return { projects, activeProject };
    });
    this.showNotice(NOTICE_PROJECT_REMOVED);
  };

  /** Reloads the file tree and Git status of a project; with none both become empty. */
  refreshWorkspace = async (project: ProjectEntry | null): Promise<void> => {
    if (!project) {
      this.set({ fileTree: [], treeLoading: false, gitStatus: emptyGitStatus() });
      return;
    }
    this.set({ treeLoading: true });
    try {
      const [fileTree, gitStatus] = await Promise.all([
        listProjectFiles(project.path),
        getGitStatus(project.path),
      ]);
      // A slow answer for a project that is no longer shown must not replace the newer one.
      if (this.state.activeProject?.path !== project.path) return;
      this.set({ fileTree, gitStatus, treeLoading: false });
    } catch {
      if (this.state.activeProject?.path === project.path) this.set({ treeLoading: false });
    }
  };

  setDraft = (draft: string): void => {
    this.set({ draft });
  };
}
