import {
  applyReplyEdits,
  approveAllEdits,
  approveEdit,
  codeBlockTarget,
  failureMessage,
  NOTICE_AUTO_ENABLED,
  NOTICE_CODE_APPLIED_TO_TAB,
  NOTICE_CODE_WRITTEN,
  NOTICE_NO_PROJECT_FOLDER,
  NOTICE_OPEN_FILE_FIRST,
  rejectEdit,
  rollbackEdit,
  TAB_WRITE_FAILED,
  tabsAfterWrites,
  WRITE_FAILED,
  type ProjectFileAccess,
  type WrittenFile,
} from "../agent/fileEditActions";
import type { FileEdit } from "../agent/fileEdits";
import { joinProjectPath } from "../agent/filePaths";
import { extractPlanSteps } from "../agent/planSteps";
import {
  beginTurn,
  finishedReply,
  NOTICE_PRIVATE_OFF,
  NOTICE_PRIVATE_ON,
  planAfterReply,
  removeSession,
  streamingReply,
  togglePlanStep,
  togglePrivate,
  updateMessage,
  updateSession,
  withLoadedMessages,
} from "../agent/sessionOps";
import { buildSystemPrompt, buildTurnMessages, type PromptContext } from "../agent/systemPrompt";
import { cloudFailureText, localFailureText } from "../agent/turnFailure";
import { chooseTurnRoute, localRouteMeta } from "../agent/turnRoute";
import {
  emptyGitStatus,
  getGitDiff,
  getGitStatus,
  getProjectSummary,
  getSystemInfo,
  listProjectFiles,
  localBootstrap,
  localDeleteSession,
  localGetMessages,
  localRemoveProject,
  localSaveMessage,
  localTogglePinSession,
  localUpsertProject,
  localUpsertSession,
  pickProjectFolder,
  readProjectFile,
  runTerminalCommand,
  writeProjectFile,
  type BootstrapSnapshot,
  type ProjectSummary,
} from "../bridge";
import { checkGatewayHealth, fetchAccount, fetchManagedModels } from "../gateway/accountApi";
import { streamChatCompletion, type RouteMeta } from "../gateway/chatStream";
import { DEFAULT_GATEWAY_URL } from "../gateway/gatewayUrl";
import { isAbortError } from "../gateway/lineStream";
import { getLocale } from "../i18n/localeState";
import { availableModels } from "../models/availableModels";
import { modelsFromCache } from "../models/managedModels";
import { listOllamaModels, streamOllamaChat } from "../models/ollamaClient";
import { normalizeOllamaUrl, saveOllamaUrl } from "../models/ollamaUrl";
import { parseTheme, type Theme } from "../theme/theme";
import {
  initialAppState,
  type AppState,
  type EditorTab,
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
  messageFromRecord,
  newSession,
  recordFromMessage,
  recordFromSession,
  sessionFromRecord,
  withNewTask,
  type ChatMessage,
  type ChatSession,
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
import { entryFromFailure, entryFromResult } from "../views/terminal/terminalEntry";
import { afterClose, withSavedText, withText } from "../views/ide/editorTabs";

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

/** The core's file commands, as the file-change actions use them. */
const projectFiles: ProjectFileAccess = { read: readProjectFile, write: writeProjectFile };

const NOTICE_READ_FAILED = "Не удалось прочитать файл";
const NOTICE_SAVED = "Сохранено: ";
const NOTICE_SAVE_FAILED = "Ошибка сохранения файла";

/** The last segment of a "/"-separated path, or the whole text. */
function lastSegmentOf(relPath: string): string {
  const segments = relPath.split("/");
  return segments[segments.length - 1] || relPath;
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
  /** The running turn's cancellation. */
  private turnController: AbortController | null = null;
  /** Store commands of this window, chained so each runs after the previous one. */
  private storeQueue: Promise<void> = Promise.resolve();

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
    this.storeSession(updated);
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

  /** Opens the changes dialog on one file, or on the whole folder (null). */
  openChanges = (filePath: string | null): void => {
    // The dialog shows a project's changes; without one there is nothing to open.
    if (this.state.activeProject) this.set({ diffTarget: { filePath } });
  };

  closeChanges = (): void => {
    this.set({ diffTarget: null });
  };

  /** The diff of one file of the active project, or of the whole folder (null); rejects as the core does. */
  loadGitDiff = (filePath: string | null): Promise<string> =>
    getGitDiff(this.state.activeProject?.path ?? "", filePath);

  /**
   * Runs one command line in the active project folder and appends what it
   * printed to the terminal's history; the Git status follows. Refused while
   * a command runs: the running flag belongs to one command at a time.
   */
  runInTerminal = async (command: string): Promise<void> => {
    if (this.state.terminalRunning) return;
    const project = this.state.activeProject;
    const root = project?.path ?? "";
    this.set({ terminalRunning: true });
    try {
      const result = await runTerminalCommand(root, command);
      const entry = entryFromResult(command, root, result, this.now());
      this.set((state) => ({ terminalEntries: [...state.terminalEntries, entry] }));
      if (project) await this.reloadGitStatusOf(project.path);
    } catch (error) {
      const entry = entryFromFailure(command, root, error, this.now());
      this.set((state) => ({ terminalEntries: [...state.terminalEntries, entry] }));
    } finally {
      this.set({ terminalRunning: false });
    }
  };

  /** Replaces the held Git status while that folder is still the active one; errors leave it. */
  private async reloadGitStatusOf(root: string): Promise<void> {
    try {
      const gitStatus = await getGitStatus(root);
      if (this.state.activeProject?.path === root) this.set({ gitStatus });
    } catch {
      // The status stays as it was.
    }
  }

  setDraft = (draft: string): void => {
    this.set({ draft });
  };

  /**
   * Runs a store command after every one issued before it, so a message never
   * reaches the store before its session, nor a deletion before the writes it
   * follows. Nothing waits on the queue but the caller of this command.
   */
  private stored<T>(command: () => Promise<T>): Promise<T> {
    const result = this.storeQueue.then(command);
    this.storeQueue = result.then(
      () => undefined,
      () => undefined,
    );
    return result;
  }

  /** Writes a session unless it is private or not stored yet; failures are ignored. */
  private storeSession(session: ChatSession): void {
    if (!session.persisted || session.isPrivate) return;
    this.stored(() => localUpsertSession(recordFromSession(session))).catch(() => undefined);
  }

  private sessionById(id: string): ChatSession | undefined {
    return this.state.sessions.find((session) => session.id === id);
  }

  private changeSession(id: string, change: (session: ChatSession) => ChatSession): void {
    this.set((state) => ({ sessions: updateSession(state.sessions, id, change) }));
  }

  /** What the system prompt is built from: the workspace as it is now. */
  private promptContext(freedom: ChatSession["freedom"]): PromptContext {
    const { activeProject, gitStatus, editorTabs, activeTabPath } = this.state;
    const tab = editorTabs.find((candidate) => candidate.path === activeTabPath);
    return {
      project: activeProject
        ? { name: activeProject.name, path: activeProject.path, stack: activeProject.stack }
        : null,
      git: {
        isRepo: gitStatus.is_repo,
        branch: gitStatus.branch,
        changedFiles: gitStatus.files.length,
      },
      openFile: tab ? { relPath: tab.relPath, text: tab.text } : null,
      freedom,
    };
  }

  /**
   * Runs a turn with the draft for the active session: stores the request,
   * streams the reply from the gateway or the local runtime, and on completion
   * derives the plan and the file changes. Refused while a turn runs.
   */
  sendTurn = async (): Promise<void> => {
    const state = this.state;
    const request = state.draft.trim();
    if (request === "" || state.turnRunning) return;
    let sessions = state.sessions;
    let current = activeSession(sessions, state.activeSessionId);
    if (!current) {
      current = newSession(state.activeProject, this.now());
      sessions = [current, ...sessions];
    }
    const project = state.activeProject;
    const turn = beginTurn(current, request, project, this.now());
    const sessionId = turn.session.id;
    const replyId = turn.reply.id;
    const controller = new AbortController();
    this.turnController = controller;
    this.set({
      screen: state.screen === "home" ? "workspace" : state.screen,
      sessions: sessions.map((session) => (session.id === sessionId ? turn.session : session)),
      activeSessionId: sessionId,
      draft: "",
      turnRunning: true,
    });
    const isPrivate = turn.session.isPrivate;
    if (!isPrivate) {
      this.stored(() => localUpsertSession(recordFromSession(turn.session))).catch(() => undefined);
      this.stored(() => localSaveMessage(recordFromMessage(sessionId, turn.request))).catch(
        () => undefined,
      );
    }
    const prompt = buildSystemPrompt(this.promptContext(current.freedom));
    const messages = buildTurnMessages(prompt, current.messages, request);
    const route = chooseTurnRoute(
      current.modelId,
      availableModels(state.baseModels, state.ollamaModels),
      state.ollamaModels.map((model) => model.name),
    );
    const ollamaUrl = normalizeOllamaUrl(this.state.ollamaUrl);

    let text = "";
    let meta: RouteMeta | undefined;
    const changeReply = (change: (message: ChatMessage) => ChatMessage) => {
      this.changeSession(sessionId, (session) => updateMessage(session, replyId, change));
    };
    const keepMeta = (received: RouteMeta) => {
      meta = received;
      changeReply((message) => ({ ...message, routeMeta: received }));
    };
    const onDelta = (fragment: string) => {
      text += fragment;
      changeReply((message) => streamingReply(message, text));
    };

    try {
      try {
        if (route.kind === "local") {
          keepMeta(localRouteMeta(route));
          await streamOllamaChat(ollamaUrl, route.tag, messages, onDelta, controller.signal);
        } else {
          await streamChatCompletion({
            baseUrl: state.gatewayUrl,
            token: state.token,
            model: route.modelId,
            messages,
            mode: current.freedom,
            reasoningEffort: current.reasoningEffort,
            signal: controller.signal,
            onMeta: keepMeta,
            onDelta,
          });
        }
      } catch (error) {
        // A stopped turn keeps its text without an error; the plan stays as it was.
        const outcome: Pick<ChatMessage, "error"> = {};
        if (!isAbortError(error, controller.signal)) {
          outcome.error =
            route.kind === "local"
              ? localFailureText(error, route.tag, ollamaUrl, getLocale())
              : cloudFailureText(error);
        }
        changeReply((message) => finishedReply(message, text, meta, outcome));
        this.storeReply(sessionId, replyId, isPrivate);
        return;
      }
      await this.completeTurn(sessionId, replyId, text, meta, project, isPrivate);
      if (route.kind === "cloud") this.refreshGatewayState().catch(() => undefined);
    } finally {
      if (this.turnController === controller) this.turnController = null;
      this.set({ turnRunning: false });
    }
  };

  /**
   * A reply that arrived whole: the session's first plan, the file changes
   * applied or held by the mode in force now (a switch to "auto" during the
   * turn already counts), then the reply and the session are stored.
   */
  private async completeTurn(
    sessionId: string,
    replyId: string,
    text: string,
    meta: RouteMeta | undefined,
    project: ProjectEntry | null,
    isPrivate: boolean,
  ): Promise<void> {
    const steps = extractPlanSteps(text, false, replyId);
    let fileEdits: FileEdit[] = [];
    const freedom = this.sessionById(sessionId)?.freedom;
    if (project?.path && freedom) {
      const result = await applyReplyEdits(text, replyId, freedom, project.path, projectFiles);
      fileEdits = result.edits;
      this.afterWrites(result.written, result.notice);
    }
    const now = this.now();
    this.changeSession(sessionId, (session) =>
      updateMessage(
        { ...session, plan: planAfterReply(session.plan, steps), updatedAt: now },
        replyId,
        (message) => finishedReply(message, text, meta, fileEdits.length > 0 ? { fileEdits } : {}),
      ),
    );
    // A session deleted during its turn is not stored again.
    if (this.storeReply(sessionId, replyId, isPrivate)) {
      const session = this.sessionById(sessionId);
      if (session) this.storeSession(session);
    }
  }

  /** Stores a turn's reply as it now stands; false when there is nothing to store. */
  private storeReply(sessionId: string, replyId: string, isPrivate: boolean): boolean {
    const reply = this.sessionById(sessionId)?.messages.find((message) => message.id === replyId);
    if (!reply || isPrivate) return false;
    this.stored(() => localSaveMessage(recordFromMessage(sessionId, reply))).catch(() => undefined);
    return true;
  }

  /** Cancels the running turn; the reply keeps what arrived. */
  stopTurn = (): void => {
    this.turnController?.abort();
  };

  /** Enters a private chat (memory only) or leaves it. */
  togglePrivateChat = (): void => {
    const state = this.state;
    const change = togglePrivate(
      state.sessions,
      activeSession(state.sessions, state.activeSessionId),
      state.activeProject,
      this.now(),
    );
    this.set({
      sessions: change.sessions,
      activeSessionId: change.activeId,
      draft: "",
      screen: "workspace",
    });
    this.showNotice(change.entered ? NOTICE_PRIVATE_ON : NOTICE_PRIVATE_OFF);
  };

  /** Makes a session active; a stored one gets its messages on first opening. */
  selectSession = async (id: string): Promise<void> => {
    const session = this.sessionById(id);
    if (!session) return;
    this.set({ activeSessionId: id });
    if (!session.persisted || session.isPrivate || session.messagesLoaded) return;
    let records: Awaited<ReturnType<typeof localGetMessages>> = [];
    try {
      records = await this.stored(() => localGetMessages(id));
    } catch {
      // An unreadable history counts as none.
    }
    const stored = records.map(messageFromRecord);
    // Messages a turn added meanwhile stay after the stored ones.
    this.changeSession(id, (loaded) => ({
      ...loaded,
      messages: withLoadedMessages(stored, loaded.messages),
      messagesLoaded: true,
    }));
  };

  /** Pins or unpins a stored session; the store's answer is the new state. */
  toggleSessionPin = async (id: string): Promise<void> => {
    const session = this.sessionById(id);
    // A private chat never reaches the store.
    if (!session || session.isPrivate) return;
    let pinned = false;
    try {
      pinned = await this.stored(() => localTogglePinSession(id));
    } catch {
      pinned = false;
    }
    this.changeSession(id, (current) => ({ ...current, pinned }));
  };

  /** Removes a session, from the store too when it is stored. */
  deleteSession = async (id: string): Promise<void> => {
    const session = this.sessionById(id);
    if (!session) return;
    const state = this.state;
    const change = removeSession(
      state.sessions,
      state.activeSessionId,
      id,
      state.activeProject,
      this.now(),
    );
    this.set({ sessions: change.sessions, activeSessionId: change.activeId });
    if (session.persisted && !session.isPrivate)
      await this.stored(() => localDeleteSession(id)).catch(() => undefined);
  };

  /** Ticks or unticks one item of a session's plan. */
  togglePlanItem = (sessionId: string, itemId: string): void => {
    this.changeSession(sessionId, (session) => togglePlanStep(session, itemId));
    const session = this.sessionById(sessionId);
    if (session) this.storeSession(session);
  };

  /** Open tabs of written files follow the disk; the tree and Git status are reloaded. */
  private afterWrites(written: readonly WrittenFile[], notice: string | null): void {
    if (written.length > 0) {
      this.set((state) => ({ editorTabs: tabsAfterWrites(state.editorTabs, written) }));
      void this.refreshWorkspace(this.state.activeProject);
    }
    if (notice) this.showNotice(notice);
  }

  /** A reply of the active session; a card of another session's reply does nothing. */
  private activeReply(replyId: string): ChatMessage | undefined {
    const session = activeSession(this.state.sessions, this.state.activeSessionId);
    return session?.messages.find((message) => message.id === replyId);
  }

  private activeEdit(replyId: string, editId: string): FileEdit | undefined {
    return this.activeReply(replyId)?.fileEdits?.find((edit) => edit.id === editId);
  }

  /** Puts changed file edits back into their reply, wherever it now stands. */
  private replaceEdits(replyId: string, changed: readonly FileEdit[]): void {
    const byId = new Map(changed.map((edit) => [edit.id, edit]));
    this.set((state) => ({
      sessions: state.sessions.map((session) =>
        updateMessage(session, replyId, (message) =>
          message.fileEdits
            ? { ...message, fileEdits: message.fileEdits.map((edit) => byId.get(edit.id) ?? edit) }
            : message,
        ),
      ),
    }));
  }

  /** "Разрешить", "Применить вручную", "Применить снова": writes one change. */
  approveFileEdit = async (replyId: string, editId: string): Promise<void> => {
    const folder = this.state.activeProject?.path;
    if (!folder) {
      this.showNotice(NOTICE_NO_PROJECT_FOLDER);
      return;
    }
    const edit = this.activeEdit(replyId, editId);
    if (!edit) return;
    const result = await approveEdit(edit, folder, projectFiles);
    this.replaceEdits(replyId, [result.edit]);
    this.afterWrites(result.written ? [result.written] : [], result.notice);
  };

  /** "Всегда разрешать (Авто)": the session switches to "auto" and every pending change is written. */
  approveFileEditAndEnableAuto = async (replyId: string, editId: string): Promise<void> => {
    this.updateActiveSession({ freedom: "auto" });
    const folder = this.state.activeProject?.path;
    if (!folder) {
      this.showNotice(NOTICE_AUTO_ENABLED);
      return;
    }
    const edits = this.activeReply(replyId)?.fileEdits;
    if (!edits) return;
    const result = await approveAllEdits(edits, editId, folder, projectFiles);
    this.replaceEdits(replyId, result.edits);
    this.afterWrites(result.written, result.notice);
  };

  /** "Отклонить": the disk is not touched. */
  rejectFileEdit = (replyId: string, editId: string): void => {
    const edit = this.activeEdit(replyId, editId);
    if (edit) this.replaceEdits(replyId, [rejectEdit(edit)]);
  };

  /** "Откатить": the file gets back the content it had when the reply completed. */
  rollbackFileEdit = async (replyId: string, editId: string): Promise<void> => {
    const folder = this.state.activeProject?.path;
    if (!folder) return;
    const edit = this.activeEdit(replyId, editId);
    if (!edit) return;
    const result = await rollbackEdit(edit, folder, projectFiles);
    this.replaceEdits(replyId, [result.edit]);
    this.afterWrites(result.written ? [result.written] : [], result.notice);
  };

  /** The file button of an applied change: the file opens in the IDE. */
  openFileEditInIde = (replyId: string, editId: string): void => {
    const edit = this.activeEdit(replyId, editId);
    if (edit) void this.openProjectFileInIde(edit.relPath);
  };

  /** Opens a file of the active project, by its relative path, in the IDE layout. */
  openProjectFileInIde = async (relPath: string): Promise<void> => {
    const folder = this.state.activeProject?.path;
    if (!folder) return;
    this.set({ workspaceMode: "ide", screen: "workspace" });
    await this.openFile(joinProjectPath(folder, relPath), relPath, lastSegmentOf(relPath));
  };

  /** Activates the tab of a file, or reads the file into a new tab. */
  openFile = async (path: string, relPath: string, name: string): Promise<void> => {
    if (this.state.editorTabs.some((tab) => tab.path === path)) {
      this.set({ activeTabPath: path });
      return;
    }
    let text: string;
    try {
      text = await readProjectFile(path);
    } catch (error) {
      this.showNotice(failureMessage(error) || NOTICE_READ_FAILED);
      return;
    }
    const tab: EditorTab = { path, relPath, title: name, text, savedText: text };
    this.set((state) => ({
      // Two quick opens of one file make one tab.
      editorTabs: state.editorTabs.some((open) => open.path === path)
        ? state.editorTabs
        : [...state.editorTabs, tab],
      activeTabPath: path,
    }));
  };

  /** Makes an open tab the active one. */
  selectTab = (path: string): void => {
    if (this.state.editorTabs.some((tab) => tab.path === path)) this.set({ activeTabPath: path });
  };

  /** Every change in the editor replaces the active tab's text. */
  editActiveTab = (text: string): void => {
    this.set((state) => ({ editorTabs: withText(state.editorTabs, state.activeTabPath, text) }));
  };

  /** Writes a tab's text to its file; the tab stays dirty when the write fails. */
  saveTab = async (path: string): Promise<void> => {
    const tab = this.state.editorTabs.find((open) => open.path === path);
    if (!tab) return;
    const written = tab.text;
    try {
      await writeProjectFile(tab.path, written);
    } catch (error) {
      this.showNotice(failureMessage(error) || NOTICE_SAVE_FAILED);
      return;
    }
    this.set((state) => ({ editorTabs: withSavedText(state.editorTabs, path, written) }));
    this.showNotice(NOTICE_SAVED + tab.title);
    const project = this.state.activeProject;
    if (project) await this.reloadGitStatusOf(project.path);
  };

  /** Drops a tab and its unsaved text; closing the active one activates the last remaining tab. */
  closeTab = (path: string): void => {
    this.set((state) => {
      const { tabs, activePath } = afterClose(state.editorTabs, state.activeTabPath, path);
      return { editorTabs: tabs, activeTabPath: activePath };
    });
  };

  /**
   * A code block's "Применить в файл": into the file the block names, else into
   * the active editor tab's file.
   */
  applyCodeBlock = async (
    code: string,
    _language: string,
    fileName: string | null,
  ): Promise<void> => {
    const { activeProject, editorTabs, activeTabPath } = this.state;
    const activeTab = editorTabs.find((tab) => tab.path === activeTabPath) ?? null;
    const target = codeBlockTarget(fileName, activeProject?.path ?? null, activeTab);
    if (target.kind === "none") {
      this.showNotice(NOTICE_OPEN_FILE_FIRST);
      return;
    }
    const path = target.kind === "file" ? target.path : target.tab.path;
    try {
      await writeProjectFile(path, code);
    } catch (error) {
      this.showNotice(
        failureMessage(error) || (target.kind === "file" ? WRITE_FAILED : TAB_WRITE_FAILED),
      );
      return;
    }
    if (target.kind === "file") {
      const opened: EditorTab = {
        path,
        relPath: target.relPath,
        title: target.title,
        text: code,
        savedText: code,
      };
      this.set((state) => ({
        editorTabs: state.editorTabs.some((tab) => tab.path === path)
          ? tabsAfterWrites(state.editorTabs, [{ path, content: code }])
          : [...state.editorTabs, opened],
        activeTabPath: path,
      }));
      this.showNotice(NOTICE_CODE_WRITTEN + target.relPath);
      void this.refreshWorkspace(this.state.activeProject);
      return;
    }
    this.set((state) => ({
      editorTabs: tabsAfterWrites(state.editorTabs, [{ path, content: code }]),
    }));
    this.showNotice(NOTICE_CODE_APPLIED_TO_TAB + target.tab.title);
    // Only the Git status changes with a file the tree already lists.
    const project = this.state.activeProject;
    if (project) {
      try {
        const gitStatus = await getGitStatus(project.path);
        if (this.state.activeProject?.path === project.path) this.set({ gitStatus });
      } catch {
        // The status stays as it was.
      }
    }
  };
}
