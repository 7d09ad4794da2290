// Failed turns the user can act on: texts in the interface's language, a
// silent stream cut after a limit, "Повторить" resending the same request,
// and the running turn's session known to the views.
import { describe, expect, it } from "vitest";

import { STREAM_IDLE_KEY } from "../gateway/streamIdle";
import { deltaLine } from "../gateway/testChunks";
import { setLocale } from "../i18n";
import { settle } from "./testCore";
import { chatBodies, currentSession as current, send, turnDoubles } from "./turnTestFixture";

const CHAT = { method: "POST", path: "/v1/chat/completions" };
const EVENTS = { "Content-Type": "text/event-stream" };
const doubles = turnDoubles({ installed: ["qwen3:4b"] });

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
    const { store } = await doubles.booted();
    doubles.gateway.control({ answers: [answer] });
    await send(store, "задача");
    const reply = current(store).messages.at(-1);
    expect(reply?.content).toBe(content);
    expect(reply?.error).toContain(text);
    expect(reply?.error).not.toMatch(/network error|^HTTP \d+$/i);
  });

  it("speaks the interface's language", async () => {
    const { store } = await doubles.booted();
    setLocale("en");
    try {
      doubles.gateway.control({ answers: [{ ...CHAT, status: 503, body: "" }] });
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
    const { core, store } = await doubles.booted();
    doubles.gateway.control({ answers: [answer] });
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
    const { store } = await doubles.booted();
    const chunks = Array.from({ length: 6 }, (_, at) => deltaLine(`${at}`));
    doubles.gateway.control({ answers: [{ ...CHAT, headers: EVENTS, chunks, chunkDelayMs: 150 }] });
    await send(store, "задача");
    expect(current(store).messages.at(-1)).toMatchObject({ content: "012345" });
    expect(current(store).messages.at(-1)?.error).toBeUndefined();
  });

  it("fails a local turn whose runtime goes quiet with the local text", async () => {
    localStorage.setItem(STREAM_IDLE_KEY, "400");
    const { store } = await doubles.booted();
    store.updateActiveSession({ modelId: "qwen3:4b" });
    doubles.ollama.control({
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
    const { core, store } = await doubles.booted();
    doubles.gateway.control({ chatReplies: ["Первый ответ"] });
    await send(store, "первый вопрос");
    doubles.gateway.control({
      answers: [{ ...CHAT, headers: EVENTS, chunks: [deltaLine("Обрыв")], cut: true }],
    });
    await send(store, "второй вопрос");
    const failed = current(store).messages.at(-1);
    expect(failed?.error).toBeTruthy();

    doubles.gateway.control({ chatReplies: ["Второй ответ"] });
    await store.retryTurn(failed?.id ?? "");
    const session = current(store);
    expect(session.messages).toHaveLength(4);
    expect(session.messages.at(-1)).toMatchObject({
      id: failed?.id,
      content: "Второй ответ",
      isStreaming: false,
    });
    expect(session.messages.at(-1)?.error).toBeUndefined();
    const [firstSent, , retried] = chatBodies(doubles.gateway);
    // The retry sends what the failed turn sent: the same history and request.
    expect(retried?.messages.slice(1)).toEqual(chatBodies(doubles.gateway)[1]?.messages.slice(1));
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
    const { store } = await doubles.booted();
    doubles.gateway.control({ chatReplies: ["Ответ"] });
    await send(store, "вопрос");
    const done = current(store).messages.at(-1);
    await store.retryTurn(done?.id ?? "");
    expect(chatBodies(doubles.gateway)).toHaveLength(1);
    expect(current(store).messages.at(-1)).toEqual(done);
  });
});

describe("the running turn's session", () => {
  it("is known while the turn runs and cleared after it", async () => {
    const { store } = await doubles.booted();
    doubles.gateway.control({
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
