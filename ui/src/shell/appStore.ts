import { closeWindow } from "../bridge";
import type { LocalSessionRecord, MessageSearchHit } from "../bridge";
import { normalizeGatewayUrl } from "../gateway/gatewayUrl";
import type { Theme } from "../theme/theme";
import {
  initialAppState,
  type AppState,
  type Screen,
  type SettingsTab,
  type WorkspaceMode,
} from "./appState";
import { writePreference } from "./preferences";
import type { ProjectEntry } from "./projectEntry";
import type { SessionChoice } from "./sessions";
import { boot } from "./store/boot";
import { closeChanges, loadGitDiff, loadGitDiffPage, openChanges } from "./store/changesDialog";
import { applyCodeBlock, type CodeBlockApplied, type ConfirmTarget } from "./store/codeBlock";
import { EditorActions } from "./store/editor";
import { FileChangeActions } from "./store/fileChanges";
import { GatewayActions } from "./store/gateway";
import { gatewayRefreshMs } from "./store/gatewayRefresh";
import { ModelServerActions, type ServerDraft } from "./store/modelServers";
import { refreshOllamaState, setOllamaUrl } from "./store/localModels";
import { Notices } from "./store/notices";
import { ProjectActions } from "./store/projects";
import { ProjectWatch } from "./store/projectWatch";
import { Questions } from "./store/questions";
import { guardWindowClose } from "./store/windowClose";
import { settingsClosed, settingsOpened, workspaceModeChosen } from "./store/screens";
import { SessionActions } from "./store/sessionActions";
import { AttachmentActions } from "./store/attachments";
import { SessionPages } from "./store/sessionPages";
import type { Alive, StateChange, StoreAccess } from "./store/storeAccess";
import { StoreQueue } from "./store/storeQueue";
import { TerminalActions } from "./store/terminal";
import { TurnEngine } from "./store/turns";
import { refreshWorkspace, reloadGitStatusOf } from "./store/workspace";

export { BOOT_MINIMUM_MS, BOOT_SUMMARY_COUNT } from "./store/boot";
export { NOTICE_MS } from "./store/notices";

/** How often the gateway state is refreshed while the interface is up. */
export const GATEWAY_REFRESH_MS = 30_000;

export interface AppStoreOptions {
  /** Resolves after the given time; the boot's minimum duration waits on it. */
  wait?: (ms: number) => Promise<void>;
  now?: () => number;
}

type Listener = () => void;

/**
 * The application state and every operation the screens are given. Views
 * read the state through a subscription and call these operations; they
 * never talk to the core or the gateway themselves.
 *
 * The work itself lives in the parts under ./store, each given only the
 * access it needs; this class owns the state, its one way of changing, and
 * the wiring between the parts. Every operation is an own property bound to
 * the store, so a view may hand the store itself on as an actions object.
 */
export class AppStore {
  private state: AppState = initialAppState();
  private readonly listeners = new Set<Listener>();
  private readonly wait: (ms: number) => Promise<void>;
  private readonly now: () => number;

  /** The narrowest view of the store; the parts below take what they need from it. */
  private readonly access: StoreAccess = {
    state: () => this.state,
    set: (change) => {
      this.set(change);
    },
    now: () => this.now(),
    showNotice: (text) => {
      this.showNotice(text);
    },
  };
  private readonly notices = new Notices(this.access);
  private readonly queue = new StoreQueue();
  private readonly gateway = new GatewayActions(this.access);
  /** The one open question (unsaved text, a file changed on disk); the question dialog shows it. */
  readonly questions = new Questions();
  private readonly projects = new ProjectActions({
    ...this.access,
    confirmDropAll: () => this.editor.confirmDropAll(),
  });
  private readonly attachments = new AttachmentActions({ ...this.access, queue: this.queue });
  private readonly sessions = new SessionActions({
    ...this.access,
    queue: this.queue,
    attachments: this.attachments,
  });
  private readonly sessionPages = new SessionPages({ ...this.access, queue: this.queue });
  /** For the parts whose writes the tree and Git status follow. */
  private readonly workspaceAccess = {
    ...this.access,
    refreshWorkspace: (project: ProjectEntry | null) => this.refreshWorkspace(project),
    reloadGitStatusOf: (root: string) => reloadGitStatusOf(this.access, root),
  };
  private readonly editor = new EditorActions({
    ...this.workspaceAccess,
    questions: this.questions,
  });
  private readonly terminal = new TerminalActions(this.workspaceAccess);
  private readonly projectWatch = new ProjectWatch({
    ...this.access,
    refreshQuietly: (project: ProjectEntry) => refreshWorkspace(this.access, project, true),
    diskChanged: (root, paths, overflow) => this.editor.diskChanged(root, paths, overflow),
  });
  private readonly fileChanges = new FileChangeActions({
    ...this.workspaceAccess,
    updateActiveSession: (change) => {
      this.updateActiveSession(change);
    },
    openProjectFileInIde: (relPath) => this.openProjectFileInIde(relPath),
  });
  private readonly modelServers = new ModelServerActions(this.access);
  private readonly turns = new TurnEngine({
    ...this.access,
    queue: this.queue,
    sessions: this.sessions,
    afterWrites: (written, notice, root) => {
      this.fileChanges.afterWrites(written, notice, root);
    },
    refreshGatewayState: () => this.refreshGatewayState(),
    attachments: this.attachments,
  });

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

  private set(change: StateChange): void {
    const previous = this.state;
    const patch = typeof change === "function" ? change(previous) : change;
    this.state = { ...previous, ...patch };
    for (const listener of [...this.listeners]) listener();
    // Whenever the active entry is set or replaced, the tree and Git status follow it.
    if (this.state.activeProject !== previous.activeProject)
      void this.refreshWorkspace(this.state.activeProject);
    if (this.state.activeProject?.path !== previous.activeProject?.path)
      this.projectWatch.follow(this.state.activeProject?.path ?? null);
  }

  /**
   * Boots the interface and keeps the gateway state fresh every 30 seconds.
   * Returns the function that tears it down: nothing the boot still awaits is
   * written afterwards.
   */
  start(): () => void {
    let up = true;
    const alive: Alive = () => up;
    void boot(
      {
        ...this.access,
        wait: this.wait,
        refreshGateway: (url, token, isUp) => this.gateway.refresh(url, token, isUp),
        refreshOllamaState: () => this.refreshOllamaState(),
        refreshSummary: (path, isUp) => this.projects.refreshSummary(path, isUp),
        loadModelServers: (stored) => {
          this.modelServers.load(stored);
        },
      },
      alive,
    );
    const timer = setInterval(() => {
      void this.gateway.refresh(this.state.gatewayUrl, this.state.token, alive);
    }, gatewayRefreshMs(GATEWAY_REFRESH_MS));
    const detachTerminal = this.terminal.attach();
    const stopWatching = this.projectWatch.start();
    const stopGuarding = guardWindowClose(this.hasUnsavedText, () => void this.closeWindow());
    return () => {
      up = false;
      clearInterval(timer);
      detachTerminal();
      stopWatching();
      stopGuarding();
      this.notices.cancel();
    };
  }

  /** Health check, then model list and account, with the given or the current address and token. */
  refreshGatewayState = (url?: string, token?: string | null): Promise<void> =>
    this.gateway.refresh(
      url ?? this.state.gatewayUrl,
      token === undefined ? this.state.token : token,
    );

  /**
   * Uses another gateway address from now on: kept as the `gateway_url`
   * preference (an empty address goes back to the default) and asked at once.
   */
  setGatewayUrl = (address: string): void => {
    const url = normalizeGatewayUrl(address);
    this.set({ gatewayUrl: url });
    writePreference("gateway_url", address.trim() === "" ? "" : url);
    void this.refreshGatewayState(url);
  };

  showNotice = (text: string): void => {
    this.notices.show(text);
  };

  writePreference = writePreference;

  openSettings = (tab?: SettingsTab): void => {
    this.set((state) => settingsOpened(state, tab));
  };

  /** The settings screen's Back action. */
  closeSettings = (): void => {
    this.set(settingsClosed);
  };

  showScreen = (screen: Screen): void => {
    this.set({ screen });
  };

  /** The title bar's mode switch: from the start or settings screen it opens the workspace. */
  chooseWorkspaceMode = (mode: WorkspaceMode): void => {
    this.set((state) => workspaceModeChosen(state, mode));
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

  completeSignIn = (token: string, name?: string): Promise<void> =>
    this.gateway.completeSignIn(token, name);

  completeSignOut = (): void => {
    this.gateway.completeSignOut();
  };

  /** "Продолжить без входа": the shell with local models only, remembered until a sign-in. */
  continueWithoutAccount = (): void => {
    this.gateway.continueWithoutAccount();
  };

  /** Adds or changes one of the user's model servers; the problem's text key when refused. */
  saveModelServer = (draft: ServerDraft) => this.modelServers.save(draft);

  removeModelServer = (serverId: string): void => {
    this.modelServers.remove(serverId);
  };

  refreshServerModels = (serverId: string): Promise<void> => this.modelServers.refresh(serverId);

  refreshOllamaState = (address?: string): Promise<{ online: boolean; count: number }> =>
    refreshOllamaState(this.access, address);

  setOllamaUrl = (address: string): void => {
    setOllamaUrl(this.access, address);
  };

  /** Changes the active session's model, effort or autonomy; a stored session is written again. */
  updateActiveSession = (change: Partial<SessionChoice>): void => {
    this.sessions.updateActiveSession(change);
  };

  selectLocalModel = (modelId: string): void => {
    this.sessions.selectLocalModel(modelId);
  };

  newTask = (): void => {
    this.sessions.newTask();
  };

  /** Makes a remembered project active, with its summary taken afresh. */
  openProject = (entry: ProjectEntry): Promise<void> => this.projects.openProject(entry);

  /** Picks a folder and makes it the active project; the same folder in another case is one entry. */
  addProjectFolder = (): Promise<void> => this.projects.addProjectFolder();

  /** Forgets a project (the folder on disk is not touched). */
  removeProject = (path: string): void => {
    this.projects.removeProject(path);
  };

  /** Reloads the file tree and Git status of a project; with none both become empty. */
  refreshWorkspace = (project: ProjectEntry | null): Promise<void> =>
    refreshWorkspace(this.access, project);

  /** Opens the changes dialog on one file, or on the whole folder (null). */
  openChanges = (filePath: string | null): void => {
    openChanges(this.access, filePath);
  };

  closeChanges = (): void => {
    closeChanges(this.access);
  };

  /** The diff of one file of the active project, or of the whole folder (null); rejects as the core does. */
  loadGitDiff = (filePath: string | null): Promise<string> => loadGitDiff(this.access, filePath);

  /** One page of the diff `loadGitDiff` answers, with the whole text's totals. */
  loadGitDiffPage = (filePath: string | null, fromLine: number, lineCount: number) =>
    loadGitDiffPage(this.access, filePath, fromLine, lineCount);

  /** Runs one command line in the active project folder; refused while a command runs. */
  runInTerminal = (command: string): Promise<void> => this.terminal.run(command);

  /** The stop button of a running terminal command. */
  stopTerminalCommand = (entryId: string): Promise<void> => this.terminal.stop(entryId);

  /** "Отправить в чат": a finished command and its output's tail go into the draft. */
  sendTerminalEntryToChat = (entryId: string): void => {
    this.terminal.sendToChat(entryId);
  };

  /** Works out the active project's quick commands from its top-level files. */
  loadQuickCommands = (): Promise<void> => this.terminal.loadQuickCommands();

  setDraft = (draft: string): void => {
    this.set({ draft });
  };

  /** Runs a turn with the draft for the active session; refused while a turn runs. */
  sendTurn = (): Promise<void> => this.turns.send();

  /** Cancels the running turn; the reply keeps what arrived. */
  stopTurn = (): void => {
    this.turns.stop();
  };

  /** "Повторить" on a failed reply: its request is sent again into the same reply. */
  retryTurn = (replyId: string): Promise<void> => this.turns.retry(replyId);

  /** Lists the next page of stored sessions, as the sidebar scrolls towards its end. */
  loadMoreSessions = (): Promise<void> => this.sessionPages.loadMore();

  /** Stored sessions whose messages hold every word of the query, best first. */
  searchSessions = (query: string): Promise<MessageSearchHit[]> => this.sessionPages.search(query);

  /** Opens a session found by a search, listing it first when no page has brought it yet. */
  openFoundSession = (record: LocalSessionRecord): Promise<void> => {
    this.sessionPages.include(record);
    return this.sessions.selectSession(record.id);
  };

  /** Enters a private chat (memory only) or leaves it. */
  togglePrivateChat = (): void => {
    this.sessions.togglePrivateChat();
  };

  /** Makes a session active; a stored one gets its newest messages on first opening. */
  selectSession = (id: string): Promise<void> => this.sessions.selectSession(id);

  /** Reads the stored messages before the earliest one in memory, as the user scrolls up. */
  loadOlderMessages = (id: string): Promise<void> => this.sessions.loadOlderMessages(id);

  /** Pins or unpins a stored session; the store's answer is the new state. */
  toggleSessionPin = (id: string): Promise<void> => this.sessions.toggleSessionPin(id);

  /** Removes a session, from the store too when it is stored. */
  deleteSession = (id: string): Promise<void> => this.sessions.deleteSession(id);

  /** Ticks or unticks one item of a session's plan. */
  togglePlanItem = (sessionId: string, itemId: string): void => {
    this.sessions.togglePlanItem(sessionId, itemId);
  };

  /**
   * "Разрешить", "Применить вручную", "Применить снова": writes one change;
   * `force` ("Всё равно применить") writes over a file changed on disk.
   */
  approveFileEdit = (replyId: string, editId: string, force = false): Promise<void> =>
    this.fileChanges.approve(replyId, editId, force);

  /** "Всегда разрешать (Авто)": the session switches to "auto" and every pending change is written. */
  approveFileEditAndEnableAuto = (replyId: string, editId: string): Promise<void> =>
    this.fileChanges.approveAndEnableAuto(replyId, editId);

  /** "Отклонить": the disk is not touched. */
  rejectFileEdit = (replyId: string, editId: string): void => {
    this.fileChanges.reject(replyId, editId);
  };

  /**
   * "Откатить": the file gets back the content it had when the reply completed;
   * `force` ("Всё равно откатить") does so over a file changed on disk.
   */
  rollbackFileEdit = (replyId: string, editId: string, force = false): Promise<void> =>
    this.fileChanges.rollback(replyId, editId, force);

  /** "Откатить всё": every applied change of the reply, the last one first. */
  rollbackAllFileEdits = (replyId: string): Promise<void> => this.fileChanges.rollbackAll(replyId);

  /** The file button of an applied change: the file opens in the IDE. */
  openFileEditInIde = (replyId: string, editId: string): void => {
    this.fileChanges.openInIde(replyId, editId);
  };

  /** Opens a file of the active project, by its relative path, in the IDE layout. */
  openProjectFileInIde = (relPath: string): Promise<void> =>
    this.editor.openProjectFileInIde(relPath);

  /** Activates the tab of a file, or reads the file into a new tab. */
  openFile = (path: string, relPath: string, name: string): Promise<void> =>
    this.editor.openFile(path, relPath, name);

  /** Makes an open tab the active one. */
  selectTab = (path: string): void => {
    this.editor.selectTab(path);
  };

  /** The editor hands a tab's text to the store (when it turns dirty or clean, or leaves). */
  editTab = (path: string, text: string): void => {
    this.editor.editTab(path, text);
  };

  /**
   * Writes a tab's changed text to its file, asking first when the disk changed
   * since; answers whether the tab is saved. A read-only tab is never written.
   */
  saveTab = (path: string): Promise<boolean> => this.editor.saveTab(path);

  /** Closes a tab, asking about unsaved text; closing the active one activates the last remaining tab. */
  closeTab = (path: string): Promise<boolean> => this.editor.closeTab(path);

  /** "Загрузить с диска": the tab takes the text the disk now holds. */
  loadDiskText = (path: string): void => {
    this.editor.loadDiskText(path);
  };

  /** "Оставить мои изменения": the tab keeps its text; a save may replace the disk's. */
  keepOwnText = (path: string): void => {
    this.editor.keepOwnText(path);
  };

  /** Whether any tab holds text that is not on disk (a browser tab asks before it goes). */
  hasUnsavedText = (): boolean => this.editor.hasUnsavedText();

  /** Closes the window once unsaved text is saved or knowingly dropped. */
  closeWindow = async (): Promise<void> => {
    if (await this.editor.confirmDropAll()) await closeWindow().catch(() => undefined);
  };

  /**
   * A code block's "Применить в файл": into the file the block names, else into
   * the active editor tab's file.
   */
  applyCodeBlock = (
    code: string,
    _language: string,
    fileName: string | null,
    confirm?: ConfirmTarget,
  ): Promise<CodeBlockApplied | null> =>
    applyCodeBlock(this.workspaceAccess, code, fileName, confirm);

  // Attachments and the agent's context.

  /** "Добавить в чат" and the @ picker: a project file (relative path) joins the active session's attachments. */
  attachFile = (relPath: string): void => {
    this.attachments.attach(relPath);
  };

  /** A chip's remove button: the file leaves the active session's attachments. */
  detachFile = (relPath: string): void => {
    this.attachments.detach(relPath);
  };

  /** What the next turn of a session would send beside the open file, read from disk now. */
  gatherAttachedContext = (sessionId: string) => this.attachments.gather(sessionId);

  /** The attachment budget in characters (kept as a preference). */
  setAttachmentBudget = (budget: number): void => {
    this.attachments.setBudget(budget);
  };

  /** The repository map on or off (kept as a preference). */
  setRepositoryMap = (on: boolean): void => {
    this.attachments.setRepositoryMap(on);
  };
}
