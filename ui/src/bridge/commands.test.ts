import { afterEach, describe, expect, it, vi } from "vitest";

import * as bridge from "./index";
import { installTestBridge, removeTestBridge } from "./testBridge";
import type { LocalMessageRecord, LocalProjectRecord, LocalSessionRecord } from "./types";

const project: LocalProjectRecord = {
  path: "/work/app",
  name: "app",
  stack: "",
  git_branch: "main",
  file_count: 3,
  memory_notes: "",
  last_opened_at: 1,
};
const session: LocalSessionRecord = {
  id: "s1",
  title: "t",
  project_path: null,
  project_name: null,
  model_id: "auto",
  reasoning_effort: "auto",
  freedom: "full",
  pinned: false,
  plan_json: "[]",
  created_at: 1,
  updated_at: 2,
  message_count: 0,
};
const message: LocalMessageRecord = {
  id: "m1",
  session_id: "s1",
  role: "user",
  content: "hi",
  model_id: null,
  reasoning_effort: null,
  route_meta_json: null,
  error: null,
  created_at: 1,
};

// Each wrapper: how to call it, the command and arguments it must send, and
// what it answers in a plain browser.
const wrappers: {
  call: () => Promise<unknown>;
  name: string;
  args: Record<string, unknown>;
  fallback: unknown;
}[] = [
  { call: () => bridge.localBootstrap(), name: "local_bootstrap", args: {}, fallback: null },
  {
    call: () => bridge.localUpsertProject(project),
    name: "local_upsert_project",
    args: { project },
    fallback: null,
  },
  {
    call: () => bridge.localRemoveProject("/p"),
    name: "local_remove_project",
    args: { path: "/p" },
    fallback: undefined,
  },
  {
    call: () => bridge.localUpsertSession(session),
    name: "local_upsert_session",
    args: { session },
    fallback: undefined,
  },
  {
    call: () => bridge.localDeleteSession("s1"),
    name: "local_delete_session",
    args: { id: "s1" },
    fallback: undefined,
  },
  {
    call: () => bridge.localTogglePinSession("s1"),
    name: "local_toggle_pin_session",
    args: { id: "s1" },
    fallback: false,
  },
  {
    call: () => bridge.localGetMessages("s1"),
    name: "local_get_messages",
    args: { sessionId: "s1" },
    fallback: [],
  },
  {
    call: () => bridge.localSaveMessage(message),
    name: "local_save_message",
    args: { message },
    fallback: undefined,
  },
  {
    call: () => bridge.localSetKv("theme", "light"),
    name: "local_set_kv",
    args: { key: "theme", value: "light" },
    fallback: undefined,
  },
  {
    call: () => bridge.getProjectSummary("/p"),
    name: "get_project_summary",
    args: { path: "/p" },
    fallback: null,
  },
  { call: () => bridge.pickProjectFolder(), name: "pick_project_folder", args: {}, fallback: null },
  {
    call: () => bridge.pickProjectFolder({ title: "Choose", accept: "OK", cancel: "Cancel" }),
    name: "pick_project_folder",
    args: { title: "Choose", accept: "OK", cancel: "Cancel" },
    fallback: null,
  },
  {
    call: () => bridge.listProjectFiles("/p"),
    name: "list_project_files",
    args: { root: "/p" },
    fallback: [],
  },
  {
    call: () => bridge.readProjectFile("/p/a"),
    name: "read_project_file",
    args: { path: "/p/a" },
    fallback: "",
  },
  {
    call: () => bridge.writeProjectFile("/p/a", "x"),
    name: "write_project_file",
    args: { path: "/p/a", content: "x" },
    fallback: undefined,
  },
  {
    call: () => bridge.getGitStatus("/p"),
    name: "get_git_status",
    args: { root: "/p" },
    fallback: { is_repo: false, branch: "", files: [], total_added: 0, total_deleted: 0 },
  },
  {
    call: () => bridge.getGitDiff("/p", "a.txt"),
    name: "get_git_diff",
    args: { root: "/p", filePath: "a.txt" },
    fallback: "",
  },
  {
    call: () => bridge.getGitDiffPage("/p", null, 5, 2000),
    name: "get_git_diff_page",
    args: { root: "/p", filePath: null, fromLine: 5, lineCount: 2000 },
    fallback: { lines: [""], from_line: 5, total_lines: 1, widest: 0, binary_files: 0 },
  },
  {
    call: () => bridge.runTerminalCommand("/p", "ls"),
    name: "run_terminal_command",
    args: { root: "/p", command: "ls" },
    fallback: {
      stdout: "",
      stderr: "Терминал доступен только в нативном приложении Zelvorant Studio.",
      exit_code: 1,
      duration_ms: 0,
    },
  },
  {
    call: () => bridge.getSystemInfo(),
    name: "get_system_info",
    args: {},
    fallback: {
      os: "windows",
      arch: "x86_64",
      username: "",
      hostname: "Workstation",
      home_dir: "",
    },
  },
  {
    call: () => bridge.pollBrowserAuth("st"),
    name: "poll_browser_auth",
    args: { state: "st" },
    fallback: null,
  },
  {
    call: () => bridge.cancelBrowserAuth(),
    name: "cancel_browser_auth",
    args: {},
    fallback: undefined,
  },
  {
    call: () => bridge.localGetMessagesPage("s1", null, 200),
    name: "local_get_messages_page",
    args: { sessionId: "s1", before: null, limit: 200 },
    fallback: { messages: [], has_older: false },
  },
];

afterEach(removeTestBridge);

describe("outside the native shell", () => {
  it.each(wrappers)("$name answers its fallback", async ({ call, fallback }) => {
    expect(bridge.isNativeShell()).toBe(false);
    await expect(call()).resolves.toStrictEqual(fallback);
  });

  it("gives each caller a fresh fallback object", async () => {
    const first = await bridge.getGitStatus("/p");
    first.files.push({ path: "x", status: "M", added: 1, deleted: 0 });
    expect((await bridge.getGitStatus("/p")).files).toEqual([]);
  });

  it.each([
    ["login", "https://site.example/", "https://site.example/login"],
    ["register", "https://site.example", "https://site.example/register"],
    ["login", "http://127.0.0.1:3000//", "http://127.0.0.1:3000//login"],
  ] as const)("start_browser_auth(%s, %s) opens %s in a new tab", async (mode, site, expected) => {
    const open = vi.spyOn(window, "open").mockReturnValue(null);
    await expect(bridge.startBrowserAuth(mode, site)).resolves.toBeNull();
    expect(open).toHaveBeenCalledExactlyOnceWith(expected, "_blank", "noopener,noreferrer");
  });

  it("start_browser_auth defaults to the product's web site", async () => {
    const open = vi.spyOn(window, "open").mockReturnValue(null);
    await bridge.startBrowserAuth("register");
    expect(open).toHaveBeenCalledWith(
      `${bridge.DEFAULT_SITE_URL}/register`,
      "_blank",
      "noopener,noreferrer",
    );
  });

  it("window services do nothing and openExternal opens a tab", async () => {
    const open = vi.spyOn(window, "open").mockReturnValue(null);
    await expect(bridge.toggleMaximizeWindow()).resolves.toBe(false);
    await expect(bridge.isWindowMaximized()).resolves.toBe(false);
    await expect(bridge.minimizeWindow()).resolves.toBeUndefined();
    await expect(bridge.closeWindow()).resolves.toBeUndefined();
    await bridge.openExternal("https://docs.example/a");
    expect(open).toHaveBeenCalledExactlyOnceWith(
      "https://docs.example/a",
      "_blank",
      "noopener,noreferrer",
    );
  });

  it("listenAuthCallback resolves with a function that does nothing", async () => {
    const stop = await bridge.listenAuthCallback(() => undefined);
    expect(typeof stop).toBe("function");
    stop();
  });

  it("invokeCommand rejects with a plain string", async () => {
    await expect(bridge.invokeCommand("get_system_info", {})).rejects.toBe(
      bridge.NO_NATIVE_SHELL_TEXT,
    );
  });
});

describe("inside the native shell", () => {
  it.each(wrappers)("$name sends its command and arguments", async ({ call, name, args }) => {
    const { calls } = installTestBridge();
    await call();
    expect(calls).toStrictEqual([{ name, args }]);
  });

  it("get_git_diff sends filePath null, not absent, for the whole folder", async () => {
    const { calls } = installTestBridge(() => Promise.resolve("diff"));
    await expect(bridge.getGitDiff("/p", null)).resolves.toBe("diff");
    expect(calls[0]?.args).toHaveProperty("filePath", null);
    expect(JSON.stringify(calls[0]?.args)).toBe('{"root":"/p","filePath":null}');
  });

  it("start_browser_auth passes mode and site to the core", async () => {
    const info = { url: "https://s/auth/desktop", state: "abc", port: 4100 };
    const { calls } = installTestBridge(() => Promise.resolve(info));
    const open = vi.spyOn(window, "open");
    await expect(bridge.startBrowserAuth("login", "https://s")).resolves.toEqual(info);
    expect(calls).toStrictEqual([
      { name: "start_browser_auth", args: { mode: "login", siteUrl: "https://s" } },
    ]);
    expect(open).not.toHaveBeenCalled();
  });

  it("returns the core's result unchanged", async () => {
    const snapshot = { db_path: "/d.db", stats: {}, projects: [], sessions: [], kv: { a: "b" } };
    installTestBridge(() => Promise.resolve(snapshot));
    await expect(bridge.localBootstrap()).resolves.toBe(snapshot);
  });

  it("a failed command rejects with the core's plain text", async () => {
    const text = "Ошибка чтения файла: No such file or directory";
    installTestBridge(() => Promise.reject(text));
    await expect(bridge.readProjectFile("/nope")).rejects.toBe(text);
    await expect(bridge.localRemoveProject("/nope")).rejects.toBe(text);
  });

  it("cancel_browser_auth swallows a failure", async () => {
    installTestBridge(() => Promise.reject("boom"));
    await expect(bridge.cancelBrowserAuth()).resolves.toBeUndefined();
  });

  it("is evaluated on every call", async () => {
    installTestBridge(() => Promise.resolve(true));
    await expect(bridge.localTogglePinSession("s")).resolves.toBe(true);
    removeTestBridge();
    await expect(bridge.localTogglePinSession("s")).resolves.toBe(false);
  });
});

describe("window services in the native shell", () => {
  it("forward the window operations", async () => {
    const { bridge: native } = installTestBridge();
    native.window.mockImplementation((operation: string) =>
      Promise.resolve(operation === "toggle_maximize"),
    );
    await expect(bridge.toggleMaximizeWindow()).resolves.toBe(true);
    await expect(bridge.isWindowMaximized()).resolves.toBe(false);
    await bridge.minimizeWindow();
    await bridge.closeWindow();
    await bridge.startWindowDrag();
    expect(native.window.mock.calls.map(([operation]) => operation)).toEqual([
      "toggle_maximize",
      "is_maximized",
      "minimize",
      "close",
      "start_drag",
    ]);
  });

  it("openExternal asks the shell, and opens a tab only when that fails", async () => {
    const { bridge: native } = installTestBridge();
    const open = vi.spyOn(window, "open").mockReturnValue(null);
    await bridge.openExternal("mailto:a@b.example");
    expect(native.openUrl).toHaveBeenCalledWith("mailto:a@b.example");
    expect(open).not.toHaveBeenCalled();

    native.openUrl.mockImplementation(() => Promise.reject("xdg-open failed"));
    await expect(bridge.openExternal("https://x.example")).resolves.toBeUndefined();
    expect(open).toHaveBeenCalledExactlyOnceWith(
      "https://x.example",
      "_blank",
      "noopener,noreferrer",
    );
  });
});

describe("listenAuthCallback", () => {
  it("passes on only payloads with a non-empty token, until unsubscribed", async () => {
    const { emit } = installTestBridge();
    const handler = vi.fn();
    const stop = await bridge.listenAuthCallback(handler);
    const good = { state: "s", token: "tok", name: "Ann" };
    emit("zelvorant-auth-callback", { state: "s", token: "", name: "" });
    emit("zelvorant-auth-callback", { state: "s", name: "" });
    emit("zelvorant-auth-callback", null);
    emit("zelvorant-auth-callback", good);
    emit("other-event", good);
    expect(handler).toHaveBeenCalledExactlyOnceWith(good);
    stop();
    emit("zelvorant-auth-callback", good);
    expect(handler).toHaveBeenCalledOnce();
  });
});
