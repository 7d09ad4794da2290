import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";

import { startGatewayDouble, type GatewayDouble } from "../../../tools/gateway-double.mjs";
import { removeTestBridge } from "../bridge/testBridge";
import { signInWithPassword } from "../gateway/accountApi";
import { AppStore } from "./appStore";
import { activeSession, type ChatMessage, type Freedom } from "./sessions";
import {
  installTestCore,
  pointOllamaNowhere,
  project,
  settle,
  stateReaches,
  WRITE_REFUSED_TEXT,
  type TestCoreOptions,
} from "./testCore";

const ACCOUNT = { name: "Анна", email: "anna@example.test", password: "secret-1" };
const APP = "/work/app/src/App.tsx";
const CREATED = "/work/app/src/new.ts";
const REPLY = [
  "1. Обновить App",
  "2. Добавить модуль",
  "```tsx:src/App.tsx",
  "export const App = 2;",
  "```",
  "```ts:src/new.ts",
  "export const created = true;",
  "```",
].join("\n");

let gateway: GatewayDouble;
let token: string;
const stops: (() => void)[] = [];

beforeAll(async () => {
  gateway = await startGatewayDouble({ sitePort: null });
});
afterAll(() => gateway.close());
beforeEach(async () => {
  gateway.control({ reset: true, accounts: [ACCOUNT], chatDelayMs: 0 });
  token = (await signInWithPassword(gateway.url, ACCOUNT.email, ACCOUNT.password)).token;
  localStorage.clear();
  pointOllamaNowhere();
});
afterEach(() => {
  for (const stop of stops.splice(0)) stop();
  removeTestBridge();
});

/** A booted store whose project holds src/App.tsx; the next reply proposes two files. */
async function replied(freedom: Freedom, options: TestCoreOptions = {}) {
  const core = installTestCore({
    kv: { gateway_url: gateway.url, auth_token: token },
    projects: [project("/work/app", "app")],
    files: { [APP]: "export const App = 1;" },
    ...options,
  });
  const store = new AppStore({ wait: () => Promise.resolve() });
  stops.push(store.start());
  await stateReaches(store, (state) => !state.booting && state.authenticated);
  store.updateActiveSession({ freedom });
  gateway.control({ chatReplies: [REPLY] });
  store.setDraft("Обнови App и добавь модуль");
  await store.sendTurn();
  await settle();
  return { core, store, reply: () => lastReply(store) };
}

function lastReply(store: AppStore): ChatMessage {
  const state = store.getState();
  const reply = activeSession(state.sessions, state.activeSessionId)?.messages.at(-1);
  if (!reply) throw new Error("no reply");
  return reply;
}

function statuses(reply: ChatMessage) {
  return reply.fileEdits?.map((edit) => [edit.relPath, edit.status, edit.error]);
}

describe("changes of a finished reply", () => {
  it("auto: the first write failing leaves it pending; the second is applied and its tab follows", async () => {
    const { core, store, reply } = await replied("auto", { unwritable: [APP] });
    expect(statuses(reply())).toEqual([
      ["src/App.tsx", "pending", WRITE_REFUSED_TEXT],
      ["src/new.ts", "applied_auto", undefined],
    ]);
    expect(store.getState().notice).toBe("Применено автоматически: src/new.ts");
    expect(core.files.get(CREATED)).toBe("export const created = true;\n");
    expect(core.callsOf("list_project_files").length).toBeGreaterThan(0);
    // The reply is stored without its changes.
    expect(core.messages.get(reply().id)?.content).toBe(REPLY);
  });

  it("plan writes nothing; applying by hand writes and rolling back restores", async () => {
    const { core, store, reply } = await replied("plan");
    expect(statuses(reply())).toEqual([
      ["src/App.tsx", "plan_readonly", undefined],
      ["src/new.ts", "plan_readonly", undefined],
    ]);
    expect(core.callsOf("write_project_file")).toEqual([]);
    const [app] = reply().fileEdits ?? [];
    await store.openFile(APP, "src/App.tsx", "App.tsx");
    await store.approveFileEdit(reply().id, app?.id ?? "");
    // The file had no final line feed, and gets none.
    expect(core.files.get(APP)).toBe("export const App = 2;");
    expect(store.getState().notice).toBe("Применено: src/App.tsx");
    expect(store.getState().editorTabs[0]).toMatchObject({
      text: "export const App = 2;",
      savedText: "export const App = 2;",
    });
    await store.rollbackFileEdit(reply().id, app?.id ?? "");
    expect(core.files.get(APP)).toBe("export const App = 1;");
    expect(store.getState().notice).toBe("Откачено: src/App.tsx");
    expect(statuses(reply())?.[0]).toEqual(["src/App.tsx", "reverted", undefined]);
  });

  it("ask: reject touches nothing; approve after reject applies; rollback of a created file removes it", async () => {
    const { core, store, reply } = await replied("ask");
    expect(statuses(reply())?.map(([, status]) => status)).toEqual(["pending", "pending"]);
    const [app, created] = reply().fileEdits ?? [];
    store.rejectFileEdit(reply().id, app?.id ?? "");
    expect(statuses(reply())?.[0]?.[1]).toBe("rejected");
    expect(core.callsOf("write_project_file")).toEqual([]);
    await store.approveFileEdit(reply().id, app?.id ?? "");
    expect(statuses(reply())?.[0]?.[1]).toBe("applied");

    await store.approveFileEdit(reply().id, created?.id ?? "");
    expect(core.files.get(CREATED)).toBe("export const created = true;\n");
    await store.rollbackFileEdit(reply().id, created?.id ?? "");
    expect(core.files.has(CREATED)).toBe(false);
    expect(core.callsOf("delete_project_file")).toEqual([
      expect.objectContaining({ args: { path: CREATED, root: "/work/app" } }),
    ]);
    expect(reply().fileEdits?.[1]).toMatchObject({ status: "reverted", fileExistedBefore: false });
    // Every write was confined to the project.
    for (const call of core.callsOf("write_project_file")) {
      expect(call.args).toMatchObject({ root: "/work/app" });
    }
  });

  it("a failed approval keeps the status and shows the core's text in the card and the notice", async () => {
    const { store, reply } = await replied("ask", { unwritable: [APP] });
    const [app] = reply().fileEdits ?? [];
    await store.approveFileEdit(reply().id, app?.id ?? "");
    expect(statuses(reply())?.[0]).toEqual(["src/App.tsx", "pending", WRITE_REFUSED_TEXT]);
    expect(store.getState().notice).toBe(WRITE_REFUSED_TEXT);
  });

  it("always allow switches the session to auto and writes every pending change", async () => {
    const { core, store, reply } = await replied("ask");
    const [, created] = reply().fileEdits ?? [];
    await store.approveFileEditAndEnableAuto(reply().id, created?.id ?? "");
    expect(statuses(reply())?.map(([, status]) => status)).toEqual([
      "applied_auto",
      "applied_auto",
    ]);
    expect(store.getState().notice).toBe("Режим Автоправки включён · применено файлов: 2");
    await settle();
    const session = activeSession(store.getState().sessions, store.getState().activeSessionId);
    expect(session?.freedom).toBe("auto");
    expect(core.sessions.get(session?.id ?? "")?.freedom).toBe("auto");
  });

  it("a switch to auto during the turn governs the reply's changes", async () => {
    const core = installTestCore({
      kv: { gateway_url: gateway.url, auth_token: token },
      projects: [project("/work/app", "app")],
    });
    const store = new AppStore({ wait: () => Promise.resolve() });
    stops.push(store.start());
    await stateReaches(store, (state) => !state.booting && state.authenticated);
    gateway.control({ chatReplies: [REPLY], chatDelayMs: 5, chatChunkSize: 4 });
    store.setDraft("задача");
    const turn = store.sendTurn();
    store.updateActiveSession({ freedom: "auto" });
    await turn;
    expect(statuses(lastReply(store))?.map(([, status]) => status)).toEqual([
      "applied_auto",
      "applied_auto",
    ]);
    expect(store.getState().notice).toBe("Применено автоматически: 2 файла");
    expect(core.files.get(APP)).toBe("export const App = 2;\n");
  });

  it("a card acts on its reply's own project after another project was opened", async () => {
    const other = project("/work/other", "other");
    const { core, store, reply } = await replied("ask", {
      projects: [project("/work/app", "app"), other],
      files: { [APP]: "export const App = 1;\n", "/work/other/src/App.tsx": "other\n" },
    });
    const [app, created] = reply().fileEdits ?? [];
    expect(app).toMatchObject({ projectPath: "/work/app", projectName: "app" });
    await store.openProject({
      ...other,
      gitBranch: "",
      fileCount: 0,
      memoryNotes: "",
      lastOpenedAt: 0,
    });
    expect(store.getState().activeProject?.path).toBe("/work/other");
    core.calls.length = 0;

    await store.approveFileEdit(reply().id, app?.id ?? "");
    await store.approveFileEdit(reply().id, created?.id ?? "");
    expect(core.files.get(APP)).toBe("export const App = 2;\n");
    expect(core.files.get("/work/other/src/App.tsx")).toBe("other\n");
    expect(core.files.has("/work/other/src/new.ts")).toBe(false);
    await store.rollbackAllFileEdits(reply().id);
    expect(core.files.get(APP)).toBe("export const App = 1;\n");
    expect(core.files.has(CREATED)).toBe(false);
    expect(store.getState().notice).toBe("Откачено файлов: 2");
    // The last change first; every call confined to the reply's project.
    expect(
      core.calls
        .filter((call) => call.name.endsWith("_project_file"))
        .map((call) => [call.name, call.args["path"], call.args["root"]]),
    ).toEqual([
      ["write_project_file", APP, "/work/app"],
      ["write_project_file", CREATED, "/work/app"],
      ["delete_project_file", CREATED, "/work/app"],
      ["write_project_file", APP, "/work/app"],
    ]);
    // The other project's tree is not reloaded for writes elsewhere.
    expect(core.callsOf("list_project_files")).toEqual([]);
  });

  it("a file that cannot be read is never written, in any mode", async () => {
    const { core, store, reply } = await replied("auto", {
      unreadable: { [APP]: "Файл слишком большой (> 2 МБ) для встроенного редактора." },
    });
    const [app] = reply().fileEdits ?? [];
    expect(app).toMatchObject({
      status: "pending",
      fileExistedBefore: true,
      unreadable: "Файл слишком большой (> 2 МБ) для встроенного редактора.",
    });
    await store.approveFileEdit(reply().id, app?.id ?? "");
    await store.approveFileEditAndEnableAuto(reply().id, app?.id ?? "");
    expect(store.getState().notice).toBe(
      "Файл не удалось прочитать — изменение не применено: Файл слишком большой (> 2 МБ) для встроенного редактора.",
    );
    expect(core.callsOf("write_project_file").map((call) => call.args["path"])).toEqual([CREATED]);
    expect(core.files.get(APP)).toBe("export const App = 1;");
  });

  it("a disk edit between proposal and approval holds the write until the user insists", async () => {
    const { core, store, reply } = await replied("ask");
    const [app] = reply().fileEdits ?? [];
    core.files.set(APP, "edited by hand");
    await store.approveFileEdit(reply().id, app?.id ?? "");
    expect(reply().fileEdits?.[0]).toMatchObject({ status: "pending", conflict: "apply" });
    expect(store.getState().notice).toBe("Файл изменён на диске после предложения");
    expect(core.files.get(APP)).toBe("edited by hand");
    await store.approveFileEdit(reply().id, app?.id ?? "", true);
    expect(core.files.get(APP)).toBe("export const App = 2;");
    expect(reply().fileEdits?.[0]?.status).toBe("applied");
  });

  it("open in the IDE switches the layout and opens the file", async () => {
    const { store, reply } = await replied("auto");
    const [app] = reply().fileEdits ?? [];
    store.openFileEditInIde(reply().id, app?.id ?? "");
    await stateReaches(store, (state) => state.editorTabs.length === 1);
    expect(store.getState()).toMatchObject({
      workspaceMode: "ide",
      screen: "workspace",
      activeTabPath: APP,
    });
    expect(store.getState().editorTabs[0]).toMatchObject({
      relPath: "src/App.tsx",
      title: "App.tsx",
      text: "export const App = 2;",
    });
  });
});

describe("applying a code block", () => {
  async function booted(files: Record<string, string>) {
    const core = installTestCore({ projects: [project("/work/app", "app")], files });
    const store = new AppStore({ wait: () => Promise.resolve() });
    stops.push(store.start());
    await stateReaches(store, (state) => !state.booting && state.activeProject !== null);
    return { core, store };
  }
  const yes = () => Promise.resolve(true);

  it("writes a named file into a new active tab, else the active tab's file after a question", async () => {
    const { core, store } = await booted({ [APP]: "a\n" });
    expect(await store.applyCodeBlock("b", "ts", null, yes)).toBeNull();
    expect(store.getState().notice).toBe("Откройте файл в IDE, чтобы применить код.");

    const made = await store.applyCodeBlock("export {};", "ts", "src/util/x.ts", yes);
    expect(made).not.toBeNull();
    expect(core.files.get("/work/app/src/util/x.ts")).toBe("export {};\n");
    expect(store.getState().notice).toBe("Код записан в src/util/x.ts");
    expect(store.getState().editorTabs).toEqual([
      {
        path: "/work/app/src/util/x.ts",
        relPath: "src/util/x.ts",
        title: "x.ts",
        text: "export {};\n",
        savedText: "export {};\n",
      },
    ]);
    expect(store.getState().activeTabPath).toBe("/work/app/src/util/x.ts");

    // A block without a safe name goes to the active tab, but only when the user says so.
    core.calls.length = 0;
    const asked: string[] = [];
    const no = (name: string) => {
      asked.push(name);
      return Promise.resolve(false);
    };
    expect(await store.applyCodeBlock("let y = 1;", "ts", "../outside.ts", no)).toBeNull();
    expect(asked).toEqual(["src/util/x.ts"]);
    expect(core.callsOf("write_project_file")).toEqual([]);
    expect(await store.applyCodeBlock("let y = 1;", "ts", "../outside.ts")).toBeNull();
    expect(core.callsOf("write_project_file")).toEqual([]);

    await store.applyCodeBlock("let y = 1;", "ts", "../outside.ts", yes);
    expect(core.files.get("/work/app/src/util/x.ts")).toBe("let y = 1;\n");
    expect(store.getState().notice).toBe("Применено в x.ts");
    expect(core.callsOf("get_git_status")).toHaveLength(1);
    expect(core.callsOf("list_project_files")).toHaveLength(0);
    for (const call of core.callsOf("write_project_file")) {
      expect(call.args).toMatchObject({ root: "/work/app" });
    }

    // The first write's undo refuses: the file no longer holds what it wrote.
    expect(await made?.undo()).toBe(false);
    expect(store.getState().notice).toBe("Файл изменён на диске после предложения");
  });

  it("undo restores the previous text while the file holds what was written", async () => {
    const { core, store } = await booted({ [APP]: "one\r\ntwo\r\n" });
    const made = await store.applyCodeBlock("one\nthree", "tsx", "src/App.tsx", yes);
    expect(core.files.get(APP)).toBe("one\r\nthree\r\n");
    expect(await made?.undo()).toBe(true);
    expect(core.files.get(APP)).toBe("one\r\ntwo\r\n");
    expect(store.getState().notice).toBe("Отменено: src/App.tsx");
    expect(store.getState().editorTabs[0]).toMatchObject({
      text: "one\r\ntwo\r\n",
      savedText: "one\r\ntwo\r\n",
    });

    const created = await store.applyCodeBlock("x", "ts", "src/made.ts", yes);
    expect(await created?.undo()).toBe(true);
    expect(core.files.has("/work/app/src/made.ts")).toBe(false);
  });

  it.each<[string, TestCoreOptions, string]>([
    [
      "a file over the read limit",
      { unreadable: { [APP]: "Файл слишком большой (> 2 МБ) для встроенного редактора." } },
      "Файл не удалось прочитать — изменение не применено: Файл слишком большой (> 2 МБ) для встроенного редактора.",
    ],
    [
      "a file that is not text",
      { lossy: [APP] },
      "Файл не удалось прочитать — изменение не применено: файл не является текстом в UTF-8",
    ],
  ])("never replaces %s, and an equal block writes nothing", async (_case, options, notice) => {
    const core = installTestCore({
      projects: [project("/work/app", "app")],
      files: { [APP]: "same\n" },
      ...options,
    });
    const store = new AppStore({ wait: () => Promise.resolve() });
    stops.push(store.start());
    await stateReaches(store, (state) => !state.booting && state.activeProject !== null);
    expect(await store.applyCodeBlock("new", "tsx", "src/App.tsx", yes)).toBeNull();
    expect(store.getState().notice).toBe(notice);
    core.unreadable.clear();
    core.lossy.clear();
    expect(await store.applyCodeBlock("same", "tsx", "src/App.tsx", yes)).toBeNull();
    expect(store.getState().notice).toBe("Без изменений: src/App.tsx");
    expect(core.callsOf("write_project_file")).toEqual([]);
  });
});
