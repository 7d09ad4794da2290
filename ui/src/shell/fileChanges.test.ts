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
    expect(core.files.get(CREATED)).toBe("export const created = true;");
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

  it("ask: reject touches nothing; approve after reject applies; rollback of a created file empties it", async () => {
    const { core, store, reply } = await replied("ask");
    expect(statuses(reply())?.map(([, status]) => status)).toEqual(["pending", "pending"]);
    const [app, created] = reply().fileEdits ?? [];
    store.rejectFileEdit(reply().id, app?.id ?? "");
    expect(statuses(reply())?.[0]?.[1]).toBe("rejected");
    expect(core.callsOf("write_project_file")).toEqual([]);
    await store.approveFileEdit(reply().id, app?.id ?? "");
    expect(statuses(reply())?.[0]?.[1]).toBe("applied");

    await store.approveFileEdit(reply().id, created?.id ?? "");
    expect(core.files.get(CREATED)).toBe("export const created = true;");
    await store.rollbackFileEdit(reply().id, created?.id ?? "");
    expect(core.files.get(CREATED)).toBe("");
    expect(reply().fileEdits?.[1]).toMatchObject({ status: "reverted", fileExistedBefore: false });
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
    expect(store.getState().notice).toBe("Применено автоматически: 2 файла(ов)");
    expect(core.files.get(APP)).toBe("export const App = 2;");
  });

  it("without a project folder the actions explain themselves", async () => {
    const { store, reply } = await replied("ask");
    const [app] = reply().fileEdits ?? [];
    store.removeProject("/work/app");
    await store.approveFileEdit(reply().id, app?.id ?? "");
    expect(store.getState().notice).toBe("Сначала откройте локальную папку проекта.");
    await store.approveFileEditAndEnableAuto(reply().id, app?.id ?? "");
    expect(store.getState().notice).toBe("Включён режим Автоправки");
    expect(statuses(reply())?.[0]?.[1]).toBe("pending");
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
  it("writes a named file into a new active tab, else the active tab's file, else asks for a file", async () => {
    const core = installTestCore({
      projects: [project("/work/app", "app")],
      files: { [APP]: "a" },
    });
    const store = new AppStore({ wait: () => Promise.resolve() });
    stops.push(store.start());
    await stateReaches(store, (state) => !state.booting && state.activeProject !== null);

    await store.applyCodeBlock("b", "ts", null);
    expect(store.getState().notice).toBe("Откройте файл в IDE, чтобы применить код.");

    await store.applyCodeBlock("export {};", "ts", "src/util/x.ts");
    expect(core.files.get("/work/app/src/util/x.ts")).toBe("export {};");
    expect(store.getState().notice).toBe("Код записан в src/util/x.ts");
    expect(store.getState().editorTabs).toEqual([
      {
        path: "/work/app/src/util/x.ts",
        relPath: "src/util/x.ts",
        title: "x.ts",
        text: "export {};",
        savedText: "export {};",
      },
    ]);
    expect(store.getState().activeTabPath).toBe("/work/app/src/util/x.ts");

    core.calls.length = 0;
    await store.applyCodeBlock("let y = 1;", "ts", "../outside.ts");
    expect(core.files.get("/work/app/src/util/x.ts")).toBe("let y = 1;");
    expect(store.getState().notice).toBe("Применено в x.ts");
    expect(core.callsOf("get_git_status")).toHaveLength(1);
    expect(core.callsOf("list_project_files")).toHaveLength(0);
  });
});
