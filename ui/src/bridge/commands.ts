/**
 * One thin wrapper per core command. Each builds the argument object with the
 * member names the core expects and resolves with the core's result unchanged;
 * outside the native shell each resolves with a fixed fallback instead, so the
 * interface still boots in a plain browser. Wrappers do not catch errors
 * (except cancelBrowserAuth): callers decide.
 */
import { openBrowserTab } from "./browserTab";
import { browserSystemInfo, emptyGitStatus, terminalUnavailableResult } from "./fallbacks";
import { invokeCommand } from "./invoke";
import { isNativeShell } from "./nativeBridge";
import { DEFAULT_SITE_URL } from "./site";
import type {
  AuthSessionInfo,
  BootstrapSnapshot,
  BrowserAuthMode,
  BrowserAuthResult,
  CommandArgs,
  CommandName,
  CommandResult,
  FileNode,
  GitDiffPage,
  GitStatus,
  LocalMessageRecord,
  LocalProjectRecord,
  LocalSessionRecord,
  MessagePage,
  ProjectFileSearch,
  ProjectFileText,
  ProjectPathList,
  SessionAttachment,
  MessageSearchHit,
  ProjectSummary,
  SessionCursor,
  SessionPage,
  ProjectWatch,
  SystemInfo,
  TerminalResult,
  TerminalRunInfo,
  TerminalRunStarted,
} from "./types";

function call<N extends CommandName, F>(
  name: N,
  args: CommandArgs<N>,
  fallback: () => F,
): Promise<CommandResult<N> | F> {
  if (!isNativeShell()) return Promise.resolve(fallback());
  return invokeCommand(name, args);
}

/** A command whose result the interface does not use: resolves without a value. */
async function run<N extends CommandName>(name: N, args: CommandArgs<N>): Promise<void> {
  if (!isNativeShell()) return;
  await invokeCommand(name, args);
}

export function localBootstrap(): Promise<BootstrapSnapshot | null> {
  return call("local_bootstrap", {}, () => null);
}

export function localUpsertProject(
  project: LocalProjectRecord,
): Promise<LocalProjectRecord | null> {
  return call("local_upsert_project", { project }, () => null);
}

export function localRemoveProject(path: string): Promise<void> {
  return run("local_remove_project", { path });
}

export function localUpsertSession(session: LocalSessionRecord): Promise<void> {
  return run("local_upsert_session", { session });
}

export function localDeleteSession(id: string): Promise<void> {
  return run("local_delete_session", { id });
}

export function localTogglePinSession(id: string): Promise<boolean> {
  return call("local_toggle_pin_session", { id }, () => false);
}

export function localGetMessages(sessionId: string): Promise<LocalMessageRecord[]> {
  return call("local_get_messages", { sessionId }, (): LocalMessageRecord[] => []);
}

export function localSaveMessage(message: LocalMessageRecord): Promise<void> {
  return run("local_save_message", { message });
}

export function localSetKv(key: string, value: string): Promise<void> {
  return run("local_set_kv", { key, value });
}

/** One page of the stored sessions in list order, after the cursor of the previous page. */
export function localListSessionsPage(
  projectPath: string | null,
  after: SessionCursor | null,
  limit: number,
): Promise<SessionPage> {
  return call("local_list_sessions_page", { projectPath, after, limit }, (): SessionPage => ({
    sessions: [],
    next: null,
  }));
}

/** The stored sessions whose messages hold every word of the query, best first. */
export function localSearchMessages(query: string, limit: number): Promise<MessageSearchHit[]> {
  return call("local_search_messages", { query, limit }, (): MessageSearchHit[] => []);
}

export function getProjectSummary(path: string): Promise<ProjectSummary | null> {
  return call("get_project_summary", { path }, () => null);
}

/** The native folder dialog, saying the given title and button labels. */
export function pickProjectFolder(
  texts: { title?: string; accept?: string; cancel?: string } = {},
): Promise<string | null> {
  return call("pick_project_folder", texts, () => null);
}

export function listProjectFiles(root: string): Promise<FileNode[]> {
  return call("list_project_files", { root }, (): FileNode[] => []);
}

/**
 * With `root` (the project folder) the file commands are confined to it: the
 * core refuses any path that really leads outside, or into `.git`.
 */
export function readProjectFile(path: string, root?: string): Promise<string> {
  return call("read_project_file", withRoot({ path }, root), () => "");
}

export function writeProjectFile(path: string, content: string, root?: string): Promise<void> {
  return run("write_project_file", withRoot({ path, content }, root));
}

/** A missing file answers `exists: false` instead of failing. */
export function readProjectText(path: string, root?: string): Promise<ProjectFileText> {
  return call("read_project_text", withRoot({ path }, root), (): ProjectFileText => ({
    exists: false,
    content: "",
    lossy: false,
    size: 0,
  }));
}

/** Removes one file inside the project (never a folder). */
export function deleteProjectFile(path: string, root: string): Promise<void> {
  return run("delete_project_file", { path, root });
}

function withRoot<A extends object>(args: A, root: string | undefined): A & { root?: string } {
  return root === undefined ? args : { ...args, root };
}

export function getGitStatus(root: string): Promise<GitStatus> {
  return call("get_git_status", { root }, emptyGitStatus);
}

/** The diff of one file, or of the whole folder when filePath is null. */
export function getGitDiff(root: string, filePath: string | null): Promise<string> {
  return call("get_git_diff", { root, filePath }, () => "");
}

/** One page of the diff `getGitDiff` answers, with the whole text's totals. */
export function getGitDiffPage(
  root: string,
  filePath: string | null,
  fromLine: number,
  lineCount: number,
): Promise<GitDiffPage> {
  return call("get_git_diff_page", { root, filePath, fromLine, lineCount }, () => ({
    lines: [""],
    from_line: fromLine,
    total_lines: 1,
    widest: 0,
    binary_files: 0,
  }));
}

export function runTerminalCommand(root: string, command: string): Promise<TerminalResult> {
  return call("run_terminal_command", { root, command }, terminalUnavailableResult);
}

/** Starts a command whose output arrives as events; null outside the native shell. */
export function startTerminalCommand(
  root: string,
  command: string,
): Promise<TerminalRunStarted | null> {
  return call("start_terminal_command", { root, command }, () => null);
}

/** Asks a running command to stop; false when it is no longer running. */
export function cancelTerminalCommand(id: string): Promise<boolean> {
  return call("cancel_terminal_command", { id }, () => false);
}

/** The commands still running, each with its output so far. */
export function listTerminalCommands(): Promise<TerminalRunInfo[]> {
  return call("list_terminal_commands", {}, (): TerminalRunInfo[] => []);
}

export function getSystemInfo(): Promise<SystemInfo> {
  return call("get_system_info", {}, browserSystemInfo);
}

/**
 * Starts a browser sign-in in the core. Outside the native shell it opens the
 * site's login or register page in a new tab and resolves with null.
 */
export function startBrowserAuth(
  mode: BrowserAuthMode,
  siteUrl: string = DEFAULT_SITE_URL,
): Promise<AuthSessionInfo | null> {
  if (!isNativeShell()) {
    const base = siteUrl.endsWith("/") ? siteUrl.slice(0, -1) : siteUrl;
    openBrowserTab(`${base}${mode === "register" ? "/register" : "/login"}`);
    return Promise.resolve(null);
  }
  return invokeCommand("start_browser_auth", { mode, siteUrl });
}

export function pollBrowserAuth(state: string): Promise<BrowserAuthResult | null> {
  return call("poll_browser_auth", { state }, () => null);
}

/** Cancels a running browser sign-in; a failure is swallowed. */
export async function cancelBrowserAuth(): Promise<void> {
  try {
    await run("cancel_browser_auth", {});
  } catch {
    // Nothing to undo: the sign-in screen goes back to its first state anyway.
  }
}

/**
 * Files of the project at any depth (ignored folders skipped) whose relative
 * path holds the query's characters in order, case ignored; at most `limit`.
 */
export function searchProjectFiles(
  root: string,
  query: string,
  limit: number,
): Promise<ProjectFileSearch> {
  return call("search_project_files", { root, query, limit }, (): ProjectFileSearch => ({
    paths: [],
    truncated: false,
  }));
}

/** Starts the core's watch of a project folder, ending the previous one. */
export function watchProject(root: string): Promise<ProjectWatch | null> {
  return call("watch_project", { root }, () => null);
}

export function unwatchProject(): Promise<void> {
  return run("unwatch_project", {});
}

// Attachments of sessions and the repository map.

/** The files attached to a stored session, in attachment order. */
export function localListSessionAttachments(sessionId: string): Promise<SessionAttachment[]> {
  return call("local_list_session_attachments", { sessionId }, (): SessionAttachment[] => []);
}

/** Replaces the stored session's attachments with these relative paths, in this order. */
export function localSetSessionAttachments(sessionId: string, paths: string[]): Promise<void> {
  return run("local_set_session_attachments", { sessionId, paths });
}

/** The project's files for the repository map (ignored folders skipped), capped, with their total. */
export function listProjectPaths(root: string, limit: number): Promise<ProjectPathList> {
  return call("list_project_paths", { root, limit }, (): ProjectPathList => ({
    paths: [],
    total: 0,
  }));
}

// A conversation read page by page from its end.

/**
 * The `limit` messages of a stored session just before the message `before`
 * (the newest when null), oldest first, and whether older ones remain.
 */
export function localGetMessagesPage(
  sessionId: string,
  before: string | null,
  limit: number,
): Promise<MessagePage> {
  return call("local_get_messages_page", { sessionId, before, limit }, (): MessagePage => ({
    messages: [],
    has_older: false,
  }));
}
