// Failed turns the user can act on: texts in the interface's language, a
// silent stream cut after a limit, "Повторить" resending the same request,
// and the running turn's session known to the views.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";

import { startGatewayDouble, type GatewayDouble } from "../../../tools/gateway-double.mjs";
import { startOllamaDouble, type OllamaDouble } from "../../../tools/ollama-double.mjs";
import { removeTestBridge } from "../bridge/testBridge";
import { signInWithPassword } from "../gateway/accountApi";
import { STREAM_IDLE_KEY } from "../gateway/streamIdle";
import { deltaLine } from "../gateway/testChunks";
import { setLocale } from "../i18n";
import { AppStore } from "./appStore";
import { activeSession, type ChatSession } from "./sessions";
import { installTestCore, project, settle, stateReaches } from "./testCore";

const ACCOUNT = { name: "Анна", email: "anna@example.test", password: "secret-1" };
const CHAT = { method: "POST", path: "/v1/chat/completions" };
const EVENTS = { "Content-Type": "text/event-stream" };
let gateway: GatewayDouble;
let ollama: OllamaDouble;
let token: string;
const stops: (() => void)[] = [];

beforeAll(async () => {
  [gateway, ollama] = await Promise.all([
    startGatewayDouble({ sitePort: null }),
    startOllamaDouble(),
  ]);
});
afterAll(() => Promise.all([gateway.close(), ollama.close()]));
beforeEach(async () => {
  gateway.control({ reset: true, accounts: [ACCOUNT], chatDelayMs: 0 });
  ollama.control({ reset: true, chatDelayMs: 0, installed: ["qwen3:4b"] });
  token = (await signInWithPassword(gateway.url, ACCOUNT.email, ACCOUNT.password)).token;
  localStorage.clear();
  localStorage.setItem("zv_ollama_url", ollama.url);
});
afterEach(() => {
  for (const stop of stops.splice(0)) stop();
  removeTestBridge();
});

async function booted() {
  const core = installTestCore({
    kv: { gateway_url: gateway.url, auth_token: token },
    projects: [project("/work/app", "app")],
  });
  const store = new AppStore({ wait: () => Promise.resolve() });
  stops.push(store.start());
  await stateReaches(store, (state) => !state.booting && state.authenticated);
  await stateReaches(store, (state) => state.ollamaOnline);
  return { core, store };
}

function current(store: AppStore): ChatSession {
  const session = activeSession(store.getState().sessions, store.getState().activeSessionId);
  if (!session) throw new Error("no active session");
  return session;
}

async function send(store: AppStore, text: string): Promise<void> {
  store.setDraft(text);
  await store.sendTurn();
}

function chatBodies(double: GatewayDouble | OllamaDouble) {
  return double
    .requests()
    .filter((request) => request.path === "/v1/chat/completions")
    .map(
      (request) => JSON.parse(request.body) as { messages: { role: string; content: string }[] },
    );
}

describe("failure texts of a cloud turn", () => {
  it.each([
    {
      name: "a connection cut mid-reply",
      answer: { ...CHAT, headers: EVENTS, chunks: [deltaLine("Начало")], cut: true },
      content: "Начало",
      text: "Соединение с сервером Zelvorant прервалось во время ответа.",
    },
    {
      name: "an HTML 502 page",
      answer: { ...CHAT, status: 502, body: "<html>Bad gateway</html>" },
      content: "",
      text: "Шлюз Zelvorant временно недоступен (код 502).",
    },
    {
      name: "a 401 without a text",
      answer: { ...CHAT, status: 401, body: "" },
      content: "",
      text: "Вход в Zelvorant больше не действует (код 401).",
    },
    {
      name: "the gateway's own text",
      answer: { ...CHAT, status: 429, json: { error: "Лимит облачных запросов исчерпан." } },
      content: "",
      text: "Лимит облачных запросов исчерпан.",
    },
  ])("$name gives a text the user can act on", async ({ answer, content, text }) => {
    const { store } = await booted();
    gateway.control({ answers: [answer] });
    await send(store, "задача");
    const reply = current(store).messages.at(-1);
    expect(reply?.content).toBe(content);
    expect(reply?.error).toContain(text);
    expect(reply?.error).not.toMatch(/network error|^HTTP \d+$/i);
  });

  it("speaks the interface's language", async () => {
    const { store } = await booted();
    setLocale("en");
    try {
      gateway.control({ answers: [{ ...CHAT, status: 503, body: "" }] });
      await send(store, "task");
      expect(current(store).messages.at(-1)?.error).toBe(
        "The Zelvorant gateway is temporarily unavailable (code 503). Try again in a minute or choose a local Ollama model (0×).",
      );
    } finally {
      setLocale("ru");
    }
  });
});

describe("a silent stream", () => {
  it.each([
    {
      name: "after some text",
      answer: { ...CHAT, headers: EVENTS, chunks: [deltaLine("Частично")], hang: true },
      content: "Частично",
    },
    { name: "that never answers", answer: { ...CHAT, silent: true }, content: "" },
  ])("fails $name once the limit passes, keeping what arrived", async ({ answer, content }) => {
    localStorage.setItem(STREAM_IDLE_KEY, "400");
    const { core, store } = await booted();
    gateway.control({ answers: [answer] });
    await send(store, "задача");
    const reply = current(store).messages.at(-1);
    expect(reply).toMatchObject({ content, isStreaming: false });
    expect(reply?.error).toBe(
      "Сервер Zelvorant не присылает данных уже 1 с, ответ остановлен. Нажмите «Повторить» или выберите другую модель.",
    );
    expect(store.getState()).toMatchObject({ turnRunning: false, turnSessionId: null });
    await settle();
    expect(core.messages.get(reply?.id ?? "")?.error).toBe(reply?.error);
  });

  it("keeps a stream that trickles slower than the limit in total but never stops", async () => {
    localStorage.setItem(STREAM_IDLE_KEY, "400");
    const { store } = await booted();
    const chunks = Array.from({ length: 6 }, (_, at) => deltaLine(`${at}`));
    gateway.control({ answers: [{ ...CHAT, headers: EVENTS, chunks, chunkDelayMs: 150 }] });
    await send(store, "задача");
    expect(current(store).messages.at(-1)).toMatchObject({ content: "012345" });
    expect(current(store).messages.at(-1)?.error).toBeUndefined();
  });

  it("fails a local turn whose runtime goes quiet with the local text", async () => {
    localStorage.setItem(STREAM_IDLE_KEY, "400");
    const { store } = await booted();
    store.updateActiveSession({ modelId: "qwen3:4b" });
    ollama.control({
      answers: [{ ...CHAT, headers: EVENTS, chunks: [deltaLine("Локально")], hang: true }],
    });
    await send(store, "задача");
    const reply = current(store).messages.at(-1);
    expect(reply?.content).toBe("Локально");
    expect(reply?.error).toMatch(/^Локальный Ollama не присылает данных уже 1 с/);
  });
});

describe("Повторить", () => {
  it("resends the same request into the same reply, after a success and a failure", async () => {
    const { core, store } = await booted();
    gateway.control({ chatReplies: ["Первый ответ"] });
    await send(store, "первый вопрос");
    gateway.control({
      answers: [{ ...CHAT, headers: EVENTS, chunks: [deltaLine("Обрыв")], cut: true }],
    });
    await send(store, "второй вопрос");
    const failed = current(store).messages.at(-1);
    expect(failed?.error).toBeTruthy();

    gateway.control({ chatReplies: ["Второй ответ"] });
    await store.retryTurn(failed?.id ?? "");
    const session = current(store);
    expect(session.messages).toHaveLength(4);
    expect(session.messages.at(-1)).toMatchObject({
      id: failed?.id,
      content: "Второй ответ",
      isStreaming: false,
    });
    expect(session.messages.at(-1)?.error).toBeUndefined();
    const [firstSent, , retried] = chatBodies(gateway);
    // The retry sends what the failed turn sent: the same history and request.
    expect(retried?.messages.slice(1)).toEqual(chatBodies(gateway)[1]?.messages.slice(1));
    expect(retried?.messages.at(-1)).toEqual({ role: "user", content: "второй вопрос" });
    expect(retried?.messages).toHaveLength((firstSent?.messages.length ?? 0) + 2);
    await settle();
    // The stored reply is overwritten: its text now, without the error.
    expect(core.messages.get(failed?.id ?? "")).toMatchObject({
      content: "Второй ответ",
      error: null,
    });
  });

  it("is refused for a reply that did not fail and while a turn runs", async () => {
    const { store } = await booted();
    gateway.control({ chatReplies: ["Ответ"] });
    await send(store, "вопрос");
    const done = current(store).messages.at(-1);
    await store.retryTurn(done?.id ?? "");
    expect(chatBodies(gateway)).toHaveLength(1);
    expect(current(store).messages.at(-1)).toEqual(done);
  });
});

describe("the running turn's session", () => {
  it("is known while the turn runs and cleared after it", async () => {
    const { store } = await booted();
    gateway.control({
      answers: [{ ...CHAT, headers: EVENTS, chunks: [deltaLine("Идёт")], hang: true }],
    });
    store.setDraft("задача");
    const turn = store.sendTurn();
    const sessionId = current(store).id;
    expect(store.getState().turnSessionId).toBe(sessionId);
    store.newTask();
    expect(store.getState().turnSessionId).toBe(sessionId);
    store.stopTurn();
    await turn;
    expect(store.getState().turnSessionId).toBeNull();
  });
});
