// Attached files through the whole store: what each turn sends (read afresh,
// within the budget, with the repository map), and how the attachments follow
// their session into the store, never for a private chat.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";

import { startGatewayDouble, type GatewayDouble } from "../../../tools/gateway-double.mjs";
import { removeTestBridge } from "../bridge/testBridge";
import { signInWithPassword } from "../gateway/accountApi";
import { AppStore } from "./appStore";
import { activeSession } from "./sessions";
import { installTestCore, project, settle, stateReaches, storedSession } from "./testCore";

const ACCOUNT = { name: "Анна", email: "anna@example.test", password: "secret-1" };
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
  localStorage.setItem("zv_ollama_url", "http://127.0.0.1:9");
});
afterEach(() => {
  for (const stop of stops.splice(0)) stop();
  removeTestBridge();
});

async function booted(kv: Record<string, string> = {}) {
  const core = installTestCore({
    kv: { gateway_url: gateway.url, auth_token: token, ...kv },
    projects: [project("/work/app", "app")],
    sessions: [storedSession("old", { project_path: "/work/app", project_name: "app" })],
    files: {
      "/work/app/src/parser.ts": "export const parse = 1;\n",
      "/work/app/README.md": "# App\n",
      "/work/app/logo.png": "\uFFFD\uFFFD",
    },
    lossy: ["/work/app/logo.png"],
  });
  const store = new AppStore({ wait: () => Promise.resolve() });
  stops.push(store.start());
  await stateReaches(store, (state) => !state.booting && state.authenticated);
  core.calls.length = 0;
  return { core, store };
}

function lastSystemPrompt(): string {
  const bodies = gateway
    .requests()
    .filter((request) => request.path === "/v1/chat/completions")
    .map(
      (request) => JSON.parse(request.body) as { messages: { role: string; content: string }[] },
    );
  return bodies.at(-1)?.messages[0]?.content ?? "";
}

async function send(store: AppStore, text: string): Promise<void> {
  store.setDraft(text);
  await store.sendTurn();
}

describe("attached files in a turn", () => {
  it("sends each file as it is on disk at the turn, in order, with unreadable ones named", async () => {
    const { core, store } = await booted();
    store.attachFile("src/parser.ts");
    store.attachFile("logo.png");
    store.attachFile("gone.ts");
    store.attachFile("src/parser.ts");
    await send(store, "Почини парсер");
    const first = lastSystemPrompt();
    expect(first).toContain("```ts:src/parser.ts\nexport const parse = 1;\n```");
    expect(first).toContain(
      "Файл logo.png не прочитан: файл не текстовый (двоичный или не в UTF-8).",
    );
    expect(first).toContain("Файл gone.ts не прочитан: файл не найден.");
    expect(first.indexOf("src/parser.ts")).toBeLessThan(first.indexOf("logo.png"));
    // The repository map is on by default.
    expect(first).toContain("Файлы проекта (только пути");

    core.files.set("/work/app/src/parser.ts", "export const parse = 2;\n");
    await send(store, "Ещё раз");
    expect(lastSystemPrompt()).toContain("```ts:src/parser.ts\nexport const parse = 2;\n```");
  });

  it("leaves the map out when it is off, and follows the stored budget", async () => {
    const { store } = await booted({ repository_map: "0", attachment_budget: "1000" });
    expect(store.getState().attachmentBudget).toBe(1000);
    store.attachFile("README.md");
    await send(store, "Что это?");
    const prompt = lastSystemPrompt();
    expect(prompt).not.toContain("Файлы проекта (только пути");
    expect(prompt).toContain("```markdown:README.md\n# App\n```");
  });
});

describe("attachments and the store", () => {
  const setCalls = (core: Awaited<ReturnType<typeof booted>>["core"]) =>
    core.callsOf("local_set_session_attachments").map((call) => call.args);

  it("a new task keeps them in memory until its first request stores it, then every change", async () => {
    const { core, store } = await booted();
    store.attachFile("README.md");
    await settle();
    expect(setCalls(core)).toEqual([]);
    await send(store, "Привет");
    const id = activeSession(store.getState().sessions, store.getState().activeSessionId)?.id;
    expect(setCalls(core)).toEqual([{ sessionId: id, paths: ["README.md"] }]);
    // The session is stored before its attachments.
    const names = core.calls.map((call) => call.name);
    expect(names.indexOf("local_upsert_session")).toBeLessThan(
      names.indexOf("local_set_session_attachments"),
    );
    store.attachFile("src/parser.ts");
    store.detachFile("README.md");
    await settle();
    expect(setCalls(core).slice(1)).toEqual([
      { sessionId: id, paths: ["README.md", "src/parser.ts"] },
      { sessionId: id, paths: ["src/parser.ts"] },
    ]);
    expect(core.attachments.get(id ?? "")?.map((row) => row.path)).toEqual(["src/parser.ts"]);
  });

  it("a stored session gets its attachments back on opening; a private chat never stores them", async () => {
    const { core, store } = await booted();
    core.attachments.set("old", [{ path: "README.md", position: 0, added_at: 1 }]);
    await store.selectSession("old");
    await stateReaches(store, (state) => (state.sessionAttachments["old"] ?? []).length === 1);
    expect(store.getState().sessionAttachments["old"]).toEqual(["README.md"]);

    store.togglePrivateChat();
    store.attachFile("src/parser.ts");
    await send(store, "Секрет");
    expect(lastSystemPrompt()).toContain("```ts:src/parser.ts");
    await settle();
    expect(core.callsOf("local_set_session_attachments")).toEqual([]);

    await store.deleteSession("old");
    expect(store.getState().sessionAttachments["old"]).toBeUndefined();
  });
});
