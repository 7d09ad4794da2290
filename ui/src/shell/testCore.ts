// A core for the shell's tests: the bridge answers from an in-memory store,
// the way the native core would, and records every call.
import { execFile } from "node:child_process";
import { statSync } from "node:fs";

import { installTestBridge, type RecordedCall } from "../bridge/testBridge";
import type {
  BootstrapSnapshot,
  CommandArgs,
  FileNode,
  GitDiffPage,
  GitStatus,
  LocalMessageRecord,
  LocalProjectRecord,
  LocalSessionRecord,
  ProjectSummary,
  SessionAttachment,
  SystemInfo,
  TerminalResult,
} from "../bridge";
import { emptyGitStatus } from "../bridge";
import { CLOSED_PORT_URL } from "../gateway/testChunks";
import type { AppState } from "./appState";
import { answerMessageSearch, answerSessionPage, bootSessions } from "./testStoreSearch";
import { answerMessagePage } from "./testMessagePages";
import type { AppStore } from "./appStore";
import { TestTerminalRuns } from "./testTerminalRuns";

export const TEST_SYSTEM_INFO: SystemInfo = {
  os: "linux",
  arch: "x86_64",
  username: "tester",
  hostname: "test-host",
  home_dir: "/home/tester",
  locale: "",
  gpu: true,
};

export interface TestCoreOptions {
  kv?: Record<string, string>;
  projects?: LocalProjectRecord[];
  sessions?: LocalSessionRecord[];
  /** Summary per path; a path without one answers as a folder that does not exist. */
  summaries?: Record<string, Partial<ProjectSummary>>;
  /** What pick_project_folder answers: a path, null (cancelled) or an Error-like rejection. */
  picked?: () => Promise<string | null>;
  /** Commands that fail with the core's plain text. */
  failing?: string[];
  /** Git status per project path; any other path is not a repository. */
  gitStatus?: Record<string, Partial<GitStatus>>;
  /** Stored messages, as local_get_messages answers them. */
  messages?: LocalMessageRecord[];
  /** Project files by absolute path: what read_project_file finds and write_project_file changes. */
  files?: Record<string, string>;
  /** Absolute paths whose write fails with the core's text. */
  unwritable?: string[];
  /** Absolute paths whose read fails with the given core text (over the limit, no permission). */
  unreadable?: Record<string, string>;
  /** Absolute paths of files that are not UTF-8 text: read_project_text answers them as lossy. */
  lossy?: string[];
  /** What list_project_files answers per root; any other root lists nothing. */
  trees?: Record<string, FileNode[]>;
  /** What get_git_diff answers; without it every folder is clean. */
  diff?: (root: string, filePath: string | null) => Promise<string>;
  /** What run_terminal_command answers; without it the command runs in a real bash. */
  terminal?: (root: string, command: string) => Promise<TerminalResult>;
  /** The core's clock, for the update time a saved message gives its session. */
  now?: () => number;
  /** Whether the machine has a GPU, as get_system_info tells it; it has one by default. */
  gpu?: boolean;
}

/** The core's answer for a folder without uncommitted changes. */
export const CLEAN_DIFF_TEXT = "Нет несохранённых изменений относительно HEAD.";

/**
 * Runs a command line the way the core's terminal runner does: a fresh bash
 * in the folder when it exists (else this process's folder), no standard input.
 */
export function runInBash(root: string, command: string): Promise<TerminalResult> {
  let cwd = process.cwd();
  try {
    if (root.trim() !== "" && statSync(root).isDirectory()) cwd = root;
  } catch {
    // A folder that does not exist leaves the command in this process's folder.
  }
  const started = performance.now();
  return new Promise((resolve, reject) => {
    const child = execFile(
      "bash",
      ["--noprofile", "--norc", "-c", command],
      { cwd, encoding: "utf8", maxBuffer: 64 * 1024 * 1024 },
      (error, stdout, stderr) => {
        if (error && typeof error.code === "string") {
          reject(`Не удалось запустить bash: ${error.message}`);
          return;
        }
        resolve({
          stdout,
          stderr,
          exit_code: child.exitCode ?? 1,
          duration_ms: Math.floor(performance.now() - started),
        });
      },
    );
    child.stdin?.end();
  });
}

/** The core's texts for a path that leads out of the project, and for a missing file. */
export const OUTSIDE_PROJECT_TEXT = "Путь вне папки проекта: ";
export const MISSING_FILE_TEXT = "Не удалось открыть файл: No such file or directory";

/**
 * The core's confinement as far as a map of files can show it (it has no
 * links): with a root, the path must lie below it, without "." or ".."
 * segments and without a ".git" segment in any letter case.
 */
function insideRoot(path: string, root: string | undefined): boolean {
  if (root === undefined) return true;
  const base = root.replace(/\/+$/, "");
  if (!path.startsWith(`${base}/`)) return false;
  return path
    .slice(base.length + 1)
    .split("/")
    .every((name) => name !== "." && name !== ".." && name.toLowerCase() !== ".git");
}

/** The core's text for a write that the file system refused. */
export const WRITE_REFUSED_TEXT = "Ошибка записи файла: Permission denied";

export function project(path: string, name: string, extra: Partial<LocalProjectRecord> = {}) {
  return {
    path,
    name,
    stack: "",
    git_branch: "",
    file_count: 0,
    memory_notes: "",
    last_opened_at: 1_700_000_000_000,
    ...extra,
  } satisfies LocalProjectRecord;
}

export function storedSession(id: string, extra: Partial<LocalSessionRecord> = {}) {
  return {
    id,
    title: `Сессия ${id}`,
    project_path: null,
    project_name: null,
    model_id: "auto",
    reasoning_effort: "auto",
    freedom: "ask",
    pinned: false,
    plan_json: "[]",
    created_at: 1_700_000_000_000,
    updated_at: 1_700_000_000_000,
    message_count: 0,
    ...extra,
  } satisfies LocalSessionRecord;
}

export function installTestCore(options: TestCoreOptions = {}) {
  const kv: Record<string, string> = { ...(options.kv ?? {}) };
  // The store's tables, kept the way the core keeps them.
  const sessions = new Map((options.sessions ?? []).map((record) => [record.id, { ...record }]));
  const messages = new Map((options.messages ?? []).map((record) => [record.id, { ...record }]));
  const files = new Map(Object.entries(options.files ?? {}));
  const unwritable = new Set(options.unwritable ?? []);
  const unreadable = new Map(Object.entries(options.unreadable ?? {}));
  const lossy = new Set(options.lossy ?? []);
  // Attached files per stored session, as the core's attachments table keeps them.
  const attachments = new Map<string, SessionAttachment[]>();
  const terminalRuns = new TestTerminalRuns((event, payload) => {
    bridge.emit(event, payload);
  });
  const answer = (call: RecordedCall): Promise<unknown> => {
    if (options.failing?.includes(call.name)) return Promise.reject(`Ошибка: ${call.name}`);
    switch (call.name) {
      case "local_upsert_session": {
        const session = call.args["session"] as LocalSessionRecord;
        sessions.set(session.id, { ...session });
        return Promise.resolve(null);
      }
      case "local_save_message": {
        const message = call.args["message"] as LocalMessageRecord;
        if (!sessions.has(message.session_id))
          return Promise.reject("Ошибка базы данных: FOREIGN KEY constraint failed");
        const stored = messages.get(message.id);
        // An existing message keeps its session, role and time, as in the core.
        messages.set(
          message.id,
          stored
            ? {
                ...message,
                session_id: stored.session_id,
                role: stored.role,
                created_at: stored.created_at,
              }
            : { ...message },
        );
        const session = sessions.get(message.session_id);
        if (session) session.updated_at = (options.now ?? Date.now)();
        return Promise.resolve(null);
      }
      case "local_list_sessions_page": {
        const { projectPath, after, limit } = call.args as CommandArgs<"local_list_sessions_page">;
        return answerSessionPage([...sessions.values()], messages, projectPath, after, limit);
      }
      case "local_search_messages": {
        const { query, limit } = call.args as CommandArgs<"local_search_messages">;
        return answerMessageSearch([...sessions.values()], messages, query, limit);
      }
      case "local_get_messages": {
        const sessionId = call.args["sessionId"] as string;
        return Promise.resolve(
          [...messages.values()]
            .filter((message) => message.session_id === sessionId)
            .sort((a, b) => a.created_at - b.created_at),
        );
      }
      case "local_get_messages_page": {
        const { sessionId, before, limit } = call.args as CommandArgs<"local_get_messages_page">;
        return answerMessagePage(messages, sessionId, before ?? null, limit);
      }
      case "local_delete_session": {
        const id = call.args["id"] as string;
        sessions.delete(id);
        for (const [key, message] of messages) if (message.session_id === id) messages.delete(key);
        attachments.delete(id);
        return Promise.resolve(null);
      }
      case "local_toggle_pin_session": {
        const session = sessions.get(call.args["id"] as string);
        if (!session) return Promise.reject("Ошибка базы данных: сессия не найдена");
        session.pinned = !session.pinned;
        return Promise.resolve(session.pinned);
      }
      case "read_project_file":
      case "read_project_text": {
        const { path: given, root } = call.args as { path: string; root?: string };
        // As in the core, a relative path is taken inside the root.
        const path =
          root !== undefined && !given.startsWith("/")
            ? `${root.replace(/\/+$/, "")}/${given}`
            : given;
        if (!insideRoot(path, root)) return Promise.reject(OUTSIDE_PROJECT_TEXT + given);
        const refusal = unreadable.get(path);
        if (refusal !== undefined) return Promise.reject(refusal);
        const content = files.get(path);
        if (call.name === "read_project_file") {
          return content === undefined
            ? Promise.reject(MISSING_FILE_TEXT)
            : Promise.resolve(content);
        }
        return Promise.resolve(
          content === undefined
            ? { exists: false, content: "", lossy: false, size: 0 }
            : {
                exists: true,
                content,
                lossy: lossy.has(path),
                size: new TextEncoder().encode(content).length,
              },
        );
      }
      case "write_project_file": {
        const { path, root, content } = call.args as {
          path: string;
          root?: string;
          content: string;
        };
        if (!insideRoot(path, root)) return Promise.reject(OUTSIDE_PROJECT_TEXT + path);
        if (unwritable.has(path)) return Promise.reject(WRITE_REFUSED_TEXT);
        files.set(path, content);
        lossy.delete(path);
        return Promise.resolve(null);
      }
      case "delete_project_file": {
        const { path, root } = call.args as { path: string; root: string };
        if (!insideRoot(path, root)) return Promise.reject(OUTSIDE_PROJECT_TEXT + path);
        if ([...files.keys()].some((other) => other.startsWith(`${path}/`)))
          return Promise.reject("Ошибка удаления файла: Is a directory");
        if (!files.delete(path))
          return Promise.reject("Ошибка удаления файла: No such file or directory");
        return Promise.resolve(null);
      }
      case "get_system_info":
        return Promise.resolve({ ...TEST_SYSTEM_INFO, gpu: options.gpu ?? true });
      case "local_bootstrap": {
        const snapshot: BootstrapSnapshot = {
          db_path: "/tmp/zelvorant-studio.db",
          stats: { project_count: 0, session_count: 0, message_count: 0, db_size_bytes: 0 },
          projects: options.projects ?? [],
          sessions: bootSessions([...sessions.values()]),
          kv: { ...kv },
        };
        return Promise.resolve(snapshot);
      }
      case "local_set_kv": {
        const { key, value } = call.args as { key: string; value: string };
        kv[key] = value;
        return Promise.resolve(null);
      }
      case "get_project_summary": {
        const path = (call.args as { path: string }).path;
        const summary = options.summaries?.[path];
        return Promise.resolve({
          path,
          name: "",
          exists: summary !== undefined,
          git_branch: "",
          file_count: 0,
          stack: "",
          ...summary,
        } satisfies ProjectSummary);
      }
      case "pick_project_folder":
        return options.picked ? options.picked() : Promise.resolve(null);
      case "list_project_files":
        return Promise.resolve(options.trees?.[(call.args as { root: string }).root] ?? []);
      case "get_git_status": {
        const root = (call.args as { root: string }).root;
        return Promise.resolve({ ...emptyGitStatus(), ...options.gitStatus?.[root] });
      }
      case "get_git_diff": {
        const { root, filePath } = call.args as { root: string; filePath: string | null };
        return options.diff ? options.diff(root, filePath) : Promise.resolve(CLEAN_DIFF_TEXT);
      }
      case "get_git_diff_page": {
        const { root, filePath, fromLine, lineCount } = call.args as {
          root: string;
          filePath: string | null;
          fromLine: number;
          lineCount: number;
        };
        const text = options.diff ? options.diff(root, filePath) : Promise.resolve(CLEAN_DIFF_TEXT);
        return text.then((whole) => diffPageOf(whole, fromLine, lineCount));
      }
      case "run_terminal_command": {
        const { root, command } = call.args as { root: string; command: string };
        return (options.terminal ?? runInBash)(root, command);
      }
      case "start_terminal_command": {
        const { root, command } = call.args as { root: string; command: string };
        return Promise.resolve(terminalRuns.start(root, command));
      }
      case "cancel_terminal_command":
        return Promise.resolve(terminalRuns.cancel(call.args["id"] as string));
      case "list_terminal_commands":
        return Promise.resolve(terminalRuns.list());
      case "search_project_files": {
        const { root, query, limit } = call.args as { root: string; query: string; limit: number };
        return Promise.resolve(searchFiles([...files.keys()], root, query, limit));
      }
      case "local_list_session_attachments":
        return Promise.resolve([...(attachments.get(call.args["sessionId"] as string) ?? [])]);
      case "local_set_session_attachments": {
        const { sessionId, paths } = call.args as CommandArgs<"local_set_session_attachments">;
        return setAttachments(attachments, sessions, sessionId, paths, (options.now ?? Date.now)());
      }
      case "list_project_paths": {
        const { root, limit } = call.args as CommandArgs<"list_project_paths">;
        if (!Number.isInteger(limit) || limit < 1 || limit > 100_000)
          return Promise.reject(
            "invalid args `limit` for command `list_project_paths`: expected 1 to 100000",
          );
        return Promise.resolve(searchFiles([...files.keys()], root, "", 100_000)).then((found) => ({
          paths: found.paths.slice(0, limit),
          total: found.paths.length,
        }));
      }
      case "watch_project": {
        const { root } = call.args as { root: string };
        return Promise.resolve({ root, folders: 1, complete: true });
      }
      default:
        return Promise.resolve(null);
    }
  };
  const bridge = installTestBridge(answer);
  const callsOf = (name: string) => bridge.calls.filter((call) => call.name === name);
  return {
    ...bridge,
    kv,
    callsOf,
    sessions,
    messages,
    files,
    unwritable,
    unreadable,
    lossy,
    terminalRuns,
    attachments,
  };
}

/** The core's check of an attached path: relative, "/" between non-empty names, no "." or "..". */
function isAttachablePath(path: string): boolean {
  if (path === "" || path.length > 4096 || path.startsWith("/") || /[\0\\]/.test(path))
    return false;
  return path.split("/").every((name) => name !== "" && name !== "." && name !== "..");
}

/** The core's replacement of a session's attachments: order kept, repeats once, times kept. */
function setAttachments(
  all: Map<string, SessionAttachment[]>,
  sessions: Map<string, LocalSessionRecord>,
  sessionId: string,
  paths: string[],
  now: number,
): Promise<null> {
  const unique: string[] = [];
  for (const path of paths) {
    if (!isAttachablePath(path)) return Promise.reject(`Недопустимый путь вложения: ${path}`);
    if (!unique.includes(path)) unique.push(path);
  }
  if (unique.length > 100)
    return Promise.reject(`Слишком много вложений: ${unique.length} (не больше 100)`);
  if (!sessions.has(sessionId))
    return Promise.reject("Ошибка сохранения вложений: FOREIGN KEY constraint failed");
  const before = new Map((all.get(sessionId) ?? []).map((row) => [row.path, row.added_at]));
  all.set(
    sessionId,
    unique.map((path, position) => ({ path, position, added_at: before.get(path) ?? now })),
  );
  return Promise.resolve(null);
}

/**
 * The core's file search over a map of files: paths below the root holding
 * the query's characters in order (case ignored), shallow first, capped.
 */
function searchFiles(all: string[], root: string, query: string, limit: number) {
  if (limit < 1 || limit > 100_000)
    return Promise.reject(
      "invalid args `limit` for command `search_project_files`: expected 1 to 100000",
    );
  const base = `${root.replace(/\/+$/, "")}/`;
  const wanted = query.toLowerCase();
  const matches = all
    .filter((path) => path.startsWith(base))
    .map((path) => path.slice(base.length))
    .filter((rel) => {
      let at = 0;
      const lower = rel.toLowerCase();
      for (const char of wanted) {
        at = lower.indexOf(char, at);
        if (at < 0) return false;
        at += 1;
      }
      return true;
    })
    .sort((a, b) => a.split("/").length - b.split("/").length || (a < b ? -1 : 1));
  return { paths: matches.slice(0, limit), truncated: matches.length > limit };
}

/**
 * Holds the core's answers to the file searches for `query` until the
 * returned function lets them go, so that what a test does before the answer
 * comes before it however busy the machine is.
 */
export function holdFileSearch(
  core: Pick<ReturnType<typeof installTestCore>, "bridge">,
  query: string,
): () => void {
  let release = () => {};
  const held = new Promise<void>((resolve) => {
    release = resolve;
  });
  const answer =
    core.bridge.invoke.getMockImplementation() ?? (() => Promise.resolve(null as unknown));
  core.bridge.invoke.mockImplementation((name, args) =>
    name === "search_project_files" && args["query"] === query
      ? held.then(() => answer(name, args))
      : answer(name, args),
  );
  return release;
}

/** Keeps the shell from probing a real Ollama on this machine. */
export function pointOllamaNowhere(): void {
  localStorage.setItem("zv_ollama_url", CLOSED_PORT_URL);
}

/** Resolves once the state satisfies the predicate. */
export function stateReaches(
  store: AppStore,
  predicate: (state: AppState) => boolean,
): Promise<AppState> {
  return new Promise((resolve) => {
    if (predicate(store.getState())) {
      resolve(store.getState());
      return;
    }
    const stop = store.subscribe(() => {
      if (predicate(store.getState())) {
        stop();
        resolve(store.getState());
      }
    });
  });
}

/** Lets pending promise callbacks and I/O run. */
export function settle(ms = 20): Promise<void> {
  return new Promise((resolve) => {
    setTimeout(resolve, ms);
  });
}

/**
 * A page of a diff's text as the core answers it: lines split at line feeds
 * (a final one leaves an empty last line), widths in UTF-16 units.
 */
export function diffPageOf(text: string, fromLine: number, lineCount: number): GitDiffPage {
  const lines = text.split("\n");
  return {
    lines: lines.slice(fromLine, fromLine + lineCount),
    from_line: fromLine,
    total_lines: lines.length,
    // A fold, not a spread: a 200,000-line diff would overflow the call's arguments.
    widest: lines.reduce((widest, line) => Math.max(widest, line.length), 0),
    binary_files: lines.filter(
      (line) => line.startsWith("Binary files ") && line.endsWith(" differ"),
    ).length,
  };
}
