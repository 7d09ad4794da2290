/**
 * Argument and result shapes of the core's commands. Records keep the core's
 * snake-case member names; argument names are lower camel case.
 */

export interface LocalProjectRecord {
  path: string;
  name: string;
  stack: string;
  git_branch: string;
  file_count: number;
  memory_notes: string;
  last_opened_at: number;
}

export interface LocalSessionRecord {
  id: string;
  title: string;
  project_path: string | null;
  project_name: string | null;
  model_id: string;
  reasoning_effort: string;
  freedom: string;
  pinned: boolean;
  plan_json: string;
  created_at: number;
  updated_at: number;
  message_count: number;
}

export interface LocalMessageRecord {
  id: string;
  session_id: string;
  role: string;
  content: string;
  model_id: string | null;
  reasoning_effort: string | null;
  route_meta_json: string | null;
  error: string | null;
  created_at: number;
}

export interface BootstrapStats {
  project_count: number;
  session_count: number;
  message_count: number;
  db_size_bytes: number;
}

export interface BootstrapSnapshot {
  db_path: string;
  stats: BootstrapStats;
  projects: LocalProjectRecord[];
  sessions: LocalSessionRecord[];
  kv: Record<string, string>;
}

export interface ProjectSummary {
  path: string;
  name: string;
  exists: boolean;
  git_branch: string;
  file_count: number;
  stack: string;
}

export interface FileNode {
  name: string;
  path: string;
  rel_path: string;
  is_dir: boolean;
  size: number;
  children: FileNode[];
  /** Set on a folder whose entries are not all in `children` (the tree's limits). */
  children_cut?: boolean;
  /** Set on the last node listed of a folder whose later entries the node limit left out. */
  siblings_cut?: boolean;
}

/**
 * A file read for the agent: a missing file is `exists: false`; `lossy` marks
 * text that is not the file's bytes (not UTF-8, or binary with NUL bytes).
 */
export interface ProjectFileText {
  exists: boolean;
  content: string;
  lossy: boolean;
  size: number;
}

/** Files of a project, relative paths with "/", shallow first; `truncated` when the cap cut it. */
export interface ProjectFileSearch {
  paths: string[];
  truncated: boolean;
}

/** A started watch: how many folders, and false `complete` when the system's limit cut it. */
export interface ProjectWatch {
  root: string;
  folders: number;
  complete: boolean;
}

/** The watcher's event: changed paths of the watched project; `overflow` when not all are named. */
export interface ProjectFilesChanged {
  root: string;
  paths: string[];
  overflow: boolean;
}

export interface GitFileChange {
  path: string;
  status: string;
  added: number;
  deleted: number;
}

export interface GitStatus {
  is_repo: boolean;
  branch: string;
  files: GitFileChange[];
  total_added: number;
  total_deleted: number;
  /** Every changed file Git listed, also those beyond the ones in `files`; absent means `files.length`. */
  total_files?: number;
}

export interface TerminalResult {
  stdout: string;
  stderr: string;
  exit_code: number;
  duration_ms: number;
}

/** What start_terminal_command answers: the run's id, for its events and its stop. */
export interface TerminalRunStarted {
  id: string;
}

/** Output of a running command, as told by the event "terminal-output". */
export interface TerminalOutputEvent {
  id: string;
  stream: "stdout" | "stderr";
  text: string;
  /** Counts the run's events from 1. */
  seq: number;
}

/** The end of a run, as told by the event "terminal-exit". */
export interface TerminalExitEvent {
  id: string;
  exit_code: number;
  /** An output stream went past its cap and was cut. */
  cut: boolean;
  /** A stop (or the studio's exit) ended it. */
  cancelled: boolean;
  duration_ms: number;
  seq: number;
}

/** A command still running, as list_terminal_commands tells it. */
export interface TerminalRunInfo {
  id: string;
  command: string;
  root: string;
  started_at: number;
  /** The number of the run's last event already included in `output`. */
  seq: number;
  output: { stream: "stdout" | "stderr"; text: string }[];
}

export interface SystemInfo {
  os: string;
  arch: string;
  username: string;
  hostname: string;
  home_dir: string;
  /** The system's message locale ("de_DE.UTF-8"); empty when none is set. */
  locale?: string;
  /** Whether the machine has a GPU to draw with; without one, costly effects are left out. */
  gpu?: boolean;
}

export type BrowserAuthMode = "login" | "register";

export interface AuthSessionInfo {
  url: string;
  state: string;
  port: number;
}

export interface BrowserAuthResult {
  state: string;
  token: string;
  name: string;
}

// Paged session list and message search.

/** Where a page of the session list ended: the last session's sort keys. */
export interface SessionCursor {
  pinned: boolean;
  updated_at: number;
  id: string;
}

export interface SessionPage {
  sessions: LocalSessionRecord[];
  /** Where the next page starts; null on the last page. */
  next: SessionCursor | null;
}

/** One page of a conversation read from its end, oldest first. */
export interface MessagePage {
  messages: LocalMessageRecord[];
  /** Messages come before this page. */
  has_older: boolean;
}

/** A session whose messages match a search, with its best message and a snippet around the match. */
export interface MessageSearchHit {
  session: LocalSessionRecord;
  message_id: string;
  snippet: string;
}

/** One file attached to a session: its path relative to the project folder. */
export interface SessionAttachment {
  path: string;
  position: number;
  added_at: number;
}

/** The repository map: the first `limit` files of the project, and how many there are in all. */
export interface ProjectPathList {
  paths: string[];
  total: number;
}

type NoArguments = Record<string, never>;

/** Every command the interface calls: its argument object and its result. */
export interface CommandSignatures {
  local_bootstrap: { args: NoArguments; result: BootstrapSnapshot };
  local_upsert_project: { args: { project: LocalProjectRecord }; result: LocalProjectRecord };
  local_remove_project: { args: { path: string }; result: null };
  local_upsert_session: { args: { session: LocalSessionRecord }; result: null };
  local_delete_session: { args: { id: string }; result: null };
  local_toggle_pin_session: { args: { id: string }; result: boolean };
  local_get_messages: { args: { sessionId: string }; result: LocalMessageRecord[] };
  local_save_message: { args: { message: LocalMessageRecord }; result: null };
  local_set_kv: { args: { key: string; value: string }; result: null };
  local_list_sessions_page: {
    args: { projectPath: string | null; after: SessionCursor | null; limit: number };
    result: SessionPage;
  };
  local_search_messages: { args: { query: string; limit: number }; result: MessageSearchHit[] };
  get_project_summary: { args: { path: string }; result: ProjectSummary };
  /** The dialog's title and buttons in the interface's language; one left out keeps the core's own. */
  pick_project_folder: {
    args: { title?: string; accept?: string; cancel?: string };
    result: string | null;
  };
  list_project_files: { args: { root: string }; result: FileNode[] };
  read_project_file: { args: { path: string; root?: string }; result: string };
  write_project_file: { args: { path: string; content: string; root?: string }; result: null };
  read_project_text: { args: { path: string; root?: string }; result: ProjectFileText };
  delete_project_file: { args: { path: string; root: string }; result: null };
  get_git_status: { args: { root: string }; result: GitStatus };
  get_git_diff: { args: { root: string; filePath: string | null }; result: string };
  get_git_diff_page: {
    args: { root: string; filePath: string | null; fromLine: number; lineCount: number };
    result: GitDiffPage;
  };
  run_terminal_command: { args: { root: string; command: string }; result: TerminalResult };
  get_system_info: { args: NoArguments; result: SystemInfo };
  start_terminal_command: { args: { root: string; command: string }; result: TerminalRunStarted };
  cancel_terminal_command: { args: { id: string }; result: boolean };
  list_terminal_commands: { args: NoArguments; result: TerminalRunInfo[] };
  start_browser_auth: { args: { mode: BrowserAuthMode; siteUrl: string }; result: AuthSessionInfo };
  poll_browser_auth: { args: { state: string }; result: BrowserAuthResult | null };
  cancel_browser_auth: { args: NoArguments; result: null };
  search_project_files: {
    args: { root: string; query: string; limit: number };
    result: ProjectFileSearch;
  };
  watch_project: { args: { root: string }; result: ProjectWatch };
  unwatch_project: { args: NoArguments; result: null };
  // Attachments of sessions and the repository map.
  local_list_session_attachments: { args: { sessionId: string }; result: SessionAttachment[] };
  local_set_session_attachments: { args: { sessionId: string; paths: string[] }; result: null };
  list_project_paths: { args: { root: string; limit: number }; result: ProjectPathList };
  // Requests to the user's model servers, made by the core; the body and the
  // end arrive as "model-server-data" and "model-server-end" events.
  start_model_server_request: {
    args: { url: string; method: "GET" | "POST"; body: string | null; keyName: string | null };
    result: { id: string };
  };
  cancel_model_server_request: { args: { id: string }; result: boolean };
  // A conversation read page by page from its end.
  local_get_messages_page: {
    args: { sessionId: string; before: string | null; limit: number };
    result: MessagePage;
  };
}

export type CommandName = keyof CommandSignatures;
export type CommandArgs<N extends CommandName> = CommandSignatures[N]["args"];
export type CommandResult<N extends CommandName> = CommandSignatures[N]["result"];

/**
 * One page of a diff's text (the text `get_git_diff` answers): its lines from
 * `from_line` on, and of the whole text the line count, the longest line in
 * UTF-16 units and how many lines say a file is not text.
 */
export interface GitDiffPage {
  lines: string[];
  from_line: number;
  total_lines: number;
  widest: number;
  binary_files: number;
}
