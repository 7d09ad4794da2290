import { describe, expect, it, vi } from "vitest";

import type { LocalMessageRecord, LocalSessionRecord } from "../bridge";
import { deltaLine } from "../gateway/testChunks";
import type { AppStore } from "./appStore";
import type { ChatSession } from "./sessions";
import { installTestCore, settle, stateReaches, storedSession } from "./testCore";
import { chatBodies, currentSession as current, send, turnDoubles } from "./turnTestFixture";

const STORE_COMMANDS = ["local_upsert_session", "local_save_message", "local_delete_session"];
const doubles = turnDoubles({ installed: ["llama3.1:8b-instruct-q8_0"] });

function storeCalls(core: ReturnType<typeof installTestCore>) {
  return core.calls.filter((call) => STORE_COMMANDS.includes(call.name));
}

/** Starts a turn whose stream sends one fragment and then hangs, and waits for the fragment. */
async function hangingTurn(store: AppStore, text = "долгая задача") {
  doubles.gateway.control({
    answers: [
      {
        method: "POST",
        path: "/v1/chat/completions",
        headers: { "Content-Type": "text/event-stream" },
        chunks: [deltaLine("Частичный ответ")],
        hang: true,
      },
    ],
  });
  store.setDraft(text);
  const turn = store.sendTurn();
  const session = current(store);
  await stateReaches(store, () =>
    Boolean(current(store).messages.at(-1)?.content.startsWith("Частичный")),
  );
  return { turn, sessionId: session.id };
}

describe("a cloud turn", () => {
  it("stores session then request, streams the reply, then stores reply then session", async () => {
    const { core, store } = await doubles.booted();
    store.showScreen("home");
    doubles.gateway.control({
      chatReplies: ["## План\n1. Разобрать структуру\n2. Написать тесты"],
    });
    const request = "Проанализируй архитектуру проекта и предложи план улучшений, пожалуйста";
    await send(store, `  ${request}  `);

    const state = store.getState();
    expect(state).toMatchObject({ turnRunning: false, draft: "", screen: "workspace" });
    const session = current(store);
    expect(session.title).toBe(`${request.slice(0, 48)}…`);
    expect(session).toMatchObject({ projectPath: "/work/app", persisted: true });
    const [user, reply] = session.messages;
    expect(user).toMatchObject({ role: "user", content: request });
    expect(reply).toMatchObject({
      role: "assistant",
      content: "## План\n1. Разобрать структуру\n2. Написать тесты",
      createdAt: (user?.createdAt ?? 0) + 1,
      modelId: "auto",
      reasoningEffort: "auto",
      isStreaming: false,
      routeMeta: { requested_model: "auto", quota_units: 1 },
    });
    expect(reply).not.toHaveProperty("error");
    expect(reply).not.toHaveProperty("fileEdits");
    expect(reply?.planSteps?.map((step) => [step.title, step.status])).toEqual([
      ["Разобрать структуру", "done"],
      ["Написать тесты", "done"],
    ]);
    expect(session.plan).toEqual(reply?.planSteps);

    await settle();
    const calls = storeCalls(core);
    expect(calls.map((call) => call.name)).toEqual([
      "local_upsert_session",
      "local_save_message",
      "local_save_message",
      "local_upsert_session",
    ]);
    expect(calls[0]?.args["session"]).toMatchObject({ message_count: 2, plan_json: "[]" });
    expect(calls[1]?.args["message"]).toMatchObject({ id: user?.id, role: "user" });
    const storedReply = calls[2]?.args["message"] as LocalMessageRecord;
    expect(storedReply).toMatchObject({ id: reply?.id, error: null, model_id: "auto" });
    expect(JSON.parse(storedReply.route_meta_json ?? "null")).toEqual(reply?.routeMeta);
    const storedSession = calls[3]?.args["session"] as LocalSessionRecord;
    expect(JSON.parse(storedSession.plan_json)).toEqual(session.plan);

    const chat = doubles.gateway.requests().find((r) => r.path === "/v1/chat/completions");
    expect(chat?.headers["authorization"]).toBe(`Bearer ${doubles.token}`);
    const body = JSON.parse(chat?.body ?? "{}") as Record<string, unknown>;
    expect(Object.keys(body)).toEqual(["model", "messages", "stream", "mode", "reasoning_effort"]);
    expect(body).toMatchObject({ model: "auto", mode: "ask", reasoning_effort: "auto" });
    expect(body["messages"]).toEqual([
      {
        role: "system",
        content: expect.stringContaining("Активный локальный проект: app") as string,
      },
      { role: "user", content: request },
    ]);
    // The quota figures follow the turn: the refresh is started, not awaited, by the turn.
    await vi.waitFor(() => {
      const paths = doubles.gateway.requests().map((r) => r.path);
      expect(paths.slice(paths.indexOf("/v1/chat/completions"))).toContain("/v1/account");
    });

    // A second request keeps the title and the first plan.
    doubles.gateway.control({ chatReplies: ["1. Совсем другой шаг"] });
    await send(store, "ещё");
    expect(current(store).title).toBe(session.title);
    expect(current(store).plan).toEqual(session.plan);
  });

  it("sends at most 14 messages: the prompt, 12 earlier messages and the request", async () => {
    const { store } = await doubles.booted();
    for (let turn = 0; turn < 8; turn += 1) await send(store, `запрос ${turn}`);
    const last = chatBodies(doubles.gateway).at(-1);
    expect(last?.messages).toHaveLength(14);
    expect(last?.messages[1]).toEqual({ role: "user", content: "запрос 1" });
    expect(last?.messages[13]).toEqual({ role: "user", content: "запрос 7" });
  });

  it("a private chat runs normally but nothing reaches the store", async () => {
    const { core, store } = await doubles.booted();
    store.togglePrivateChat();
    expect(store.getState().notice).toBe("Открыт приватный чат (только RAM)");
    await send(store, "секрет");
    expect(current(store).messages.map((m) => m.content)).toEqual(["секрет", "Эхо: секрет"]);
    expect(current(store).persisted).toBe(false);
    await store.toggleSessionPin(current(store).id);
    await settle();
    expect(storeCalls(core)).toEqual([]);
    expect(core.callsOf("local_toggle_pin_session")).toEqual([]);
    store.togglePrivateChat();
    expect(store.getState().notice).toBe("Приватный режим выключен");
    expect(current(store).isPrivate).toBe(false);
  });

  it("stop keeps the partial text without an error and stores the reply only", async () => {
    const { core, store } = await doubles.booted();
    const { turn } = await hangingTurn(store);
    expect(store.getState().turnRunning).toBe(true);
    store.stopTurn();
    await turn;
    const reply = current(store).messages.at(-1);
    expect(reply).toMatchObject({ content: "Частичный ответ", isStreaming: false });
    expect(reply).not.toHaveProperty("error");
    expect(store.getState().turnRunning).toBe(false);
    expect(current(store).plan).toEqual([]);
    await settle();
    expect(storeCalls(core).map((call) => call.name)).toEqual([
      "local_upsert_session",
      "local_save_message",
      "local_save_message",
    ]);
    expect(core.messages.get(reply?.id ?? "")).toMatchObject({
      content: "Частичный ответ",
      error: null,
    });
  });

  it("a failure after partial text keeps the text with the error, stored together", async () => {
    const { core, store } = await doubles.booted();
    doubles.gateway.control({
      answers: [
        {
          method: "POST",
          path: "/v1/chat/completions",
          headers: { "Content-Type": "text/event-stream" },
          chunks: [deltaLine("Начало ответа")],
          cut: true,
        },
      ],
    });
    await send(store, "задача");
    const reply = current(store).messages.at(-1);
    expect(reply?.content).toBe("Начало ответа");
    expect(reply?.error).toBeTruthy();
    await settle();
    expect(core.messages.get(reply?.id ?? "")).toMatchObject({
      content: "Начало ответа",
      error: reply?.error,
    });
    // The session is not stored again after a failure.
    expect(core.callsOf("local_upsert_session")).toHaveLength(1);

    doubles.gateway.control({
      answers: [
        {
          method: "POST",
          path: "/v1/chat/completions",
          status: 429,
          json: { error: "Лимит облачных запросов исчерпан." },
        },
      ],
    });
    await send(store, "ещё раз");
    expect(current(store).messages.at(-1)).toMatchObject({
      content: "",
      error: "Лимит облачных запросов исчерпан.",
    });
  });

  it("refuses to send while another session's turn runs", async () => {
    const { store } = await doubles.booted();
    const { turn, sessionId } = await hangingTurn(store);
    store.newTask();
    expect(current(store).id).not.toBe(sessionId);
    store.setDraft("второй запрос");
    await store.sendTurn();
    expect(store.getState().draft).toBe("второй запрос");
    expect(current(store).messages).toEqual([]);
    expect(chatBodies(doubles.gateway)).toHaveLength(1);
    store.stopTurn();
    await turn;
    // The stopped reply went to its own session, though another one is active.
    const first = store.getState().sessions.find((s) => s.id === sessionId);
    expect(first?.messages.at(-1)).toMatchObject({
      content: "Частичный ответ",
      isStreaming: false,
    });
    await store.sendTurn();
    expect(current(store).messages).toHaveLength(2);
  });
});

describe("a local turn", () => {
  it("runs a custom model's installed tag through Ollama with local routing meta", async () => {
    const { store } = await doubles.booted();
    store.updateActiveSession({ modelId: "local-custom:llama3.1:8b-instruct-q8_0" });
    await send(store, "привет");
    const body = chatBodies(doubles.ollama).at(-1);
    expect(body?.model).toBe("llama3.1:8b-instruct-q8_0");
    expect(body).not.toHaveProperty("mode");
    expect(chatBodies(doubles.gateway)).toEqual([]);
    expect(current(store).messages.at(-1)).toMatchObject({
      content: "Локальное эхо: привет",
      routeMeta: {
        requested_model: "local-custom:llama3.1:8b-instruct-q8_0",
        resolved_label: "llama3.1:8b-instruct-q8_0 (Ollama · 0×)",
        quota_units: 0,
      },
    });
  });

  it("explains a model that is not downloaded, and a runtime that does not answer", async () => {
    const { store } = await doubles.booted();
    store.updateActiveSession({ modelId: "local-qwen3-14b" });
    await send(store, "привет");
    expect(current(store).messages.at(-1)?.error).toBe(
      "Модель «qwen3:14b» ещё не скачана в локальном Ollama.\n\nВыполните команду: ollama pull qwen3:14b\nИли откройте Настройки → «Локальный Ollama» и нажмите «Скачать» в 1 клик.",
    );
    store.setOllamaUrl("http://127.0.0.1:9/");
    await send(store, "снова");
    expect(current(store).messages.at(-1)?.error).toMatch(
      /^Локальный Ollama не отвечает по адресу http:\/\/127\.0\.0\.1:9\.\n\n1\. Установите/,
    );
  });
});

describe("session operations", () => {
  it("select loads stored messages once; pin follows the store; delete removes from the store", async () => {
    const { core, store } = await doubles.booted({
      sessions: [storedSession("s1", { freedom: "full", plan_json: '{"not":"a list"}' })],
      messages: [
        {
          id: "m2",
          session_id: "s1",
          role: "assistant",
          content: "ответ",
          model_id: "",
          reasoning_effort: "high",
          route_meta_json: "{broken",
          error: "сбой",
          created_at: 2,
        },
        {
          id: "m1",
          session_id: "s1",
          role: "user",
          content: "вопрос",
          model_id: null,
          reasoning_effort: null,
          route_meta_json: null,
          error: null,
          created_at: 1,
        },
      ],
    });
    await store.selectSession("s1");
    const session = current(store);
    expect(session).toMatchObject({ id: "s1", freedom: "auto", plan: [], messagesLoaded: true });
    expect(session.messages).toEqual([
      { id: "m1", role: "user", content: "вопрос", createdAt: 1, isStreaming: false },
      {
        id: "m2",
        role: "assistant",
        content: "ответ",
        createdAt: 2,
        reasoningEffort: "high",
        error: "сбой",
        isStreaming: false,
      },
    ]);
    await store.selectSession("s1");
    expect(core.callsOf("local_get_messages_page")).toHaveLength(1);

    await store.toggleSessionPin("s1");
    expect(current(store).pinned).toBe(true);
    await store.toggleSessionPin("s1");
    expect(current(store).pinned).toBe(false);
    // The store does not know an unsaved session: pinned becomes false.
    const fresh = store.getState().sessions.find((s) => !s.persisted);
    await store.toggleSessionPin(fresh?.id ?? "");
    expect(store.getState().sessions.find((s) => s.id === fresh?.id)?.pinned).toBe(false);

    await store.deleteSession("s1");
    expect(core.sessions.has("s1")).toBe(false);
    expect(store.getState().sessions.map((s) => s.id)).toEqual([fresh?.id]);
    expect(store.getState().activeSessionId).toBe(fresh?.id);
    // An unsaved session is not the store's business; the list never ends empty.
    await store.deleteSession(fresh?.id ?? "");
    expect(core.callsOf("local_delete_session")).toHaveLength(1);
    expect(store.getState().sessions).toHaveLength(1);
    expect(current(store).projectPath).toBe("/work/app");
  });

  it("ticking a plan item flips it and stores the session", async () => {
    const { core, store } = await doubles.booted();
    doubles.gateway.control({ chatReplies: ["1. Первый шаг\n2. Второй шаг"] });
    await send(store, "план");
    const session = current(store);
    store.togglePlanItem(session.id, session.plan[1]?.id ?? "");
    expect(current(store).plan.map((step) => step.done)).toEqual([true, false]);
    await settle();
    expect(JSON.parse(core.sessions.get(session.id)?.plan_json ?? "[]")).toEqual(
      current(store).plan,
    );
  });

  it("a session deleted during its turn is not stored again", async () => {
    const { core, store } = await doubles.booted();
    const { turn, sessionId } = await hangingTurn(store);
    await store.deleteSession(sessionId);
    store.stopTurn();
    await turn;
    await settle();
    expect(core.sessions.has(sessionId)).toBe(false);
    expect([...core.messages.values()].filter((m) => m.session_id === sessionId)).toEqual([]);
  });
});

describe("a stored conversation read from its end", () => {
  /** Messages q000…, alternately the user's and the replies, one per millisecond. */
  function conversation(count: number, sessionId = "long", prefix = "q"): LocalMessageRecord[] {
    return Array.from({ length: count }, (_, i) => ({
      id: `${prefix}${String(i).padStart(3, "0")}`,
      session_id: sessionId,
      role: i % 2 === 0 ? "user" : "assistant",
      content: `сообщение ${i}`,
      model_id: null,
      reasoning_effort: null,
      route_meta_json: null,
      error: null,
      created_at: i + 1,
    }));
  }
  const ids = (session: ChatSession) => session.messages.map((message) => message.id);

  it("opens with the newest 200 and reads 200 more per step, once at a time, up to the first", async () => {
    const { core, store } = await doubles.booted({
      sessions: [storedSession("long")],
      messages: conversation(450),
    });
    await store.selectSession("long");
    expect(ids(current(store))).toEqual(
      conversation(450)
        .slice(250)
        .map((m) => m.id),
    );
    expect(current(store).hasOlderMessages).toBe(true);
    expect(core.callsOf("local_get_messages_page")[0]?.args).toEqual({
      sessionId: "long",
      before: null,
      limit: 200,
    });

    // Two approaches to the top at once make one read.
    await Promise.all([store.loadOlderMessages("long"), store.loadOlderMessages("long")]);
    expect(core.callsOf("local_get_messages_page")).toHaveLength(2);
    expect(core.callsOf("local_get_messages_page")[1]?.args["before"]).toBe("q250");
    expect(ids(current(store))).toEqual(
      conversation(450)
        .slice(50)
        .map((m) => m.id),
    );

    await store.loadOlderMessages("long");
    expect(ids(current(store))).toEqual(conversation(450).map((m) => m.id));
    expect(current(store).hasOlderMessages).toBe(false);
    // Nothing is left to read.
    await store.loadOlderMessages("long");
    expect(core.callsOf("local_get_messages_page")).toHaveLength(3);
  });

  it("a conversation of exactly 200 has nothing older; one of 201 has one more", async () => {
    const { store } = await doubles.booted({
      sessions: [storedSession("a"), storedSession("b")],
      messages: [...conversation(200, "a", "a"), ...conversation(201, "b", "b")],
    });
    await store.selectSession("a");
    expect(current(store).messages).toHaveLength(200);
    expect(current(store).hasOlderMessages).toBe(false);
    await store.selectSession("b");
    expect(current(store).messages[0]?.id).toBe("b001");
    expect(current(store).hasOlderMessages).toBe(true);
    await store.loadOlderMessages("b");
    expect(ids(current(store)).slice(0, 2)).toEqual(["b000", "b001"]);
  });

  it("a failed read of earlier messages keeps what is shown and the next approach reads again", async () => {
    const failing: string[] = [];
    const { store } = await doubles.booted({
      sessions: [storedSession("long")],
      messages: conversation(300),
      failing,
    });
    await store.selectSession("long");
    failing.push("local_get_messages_page");
    await store.loadOlderMessages("long");
    expect(current(store).messages).toHaveLength(200);
    expect(current(store).hasOlderMessages).toBe(true);
    failing.splice(0);
    await store.loadOlderMessages("long");
    expect(current(store).messages).toHaveLength(300);
  });

  it("a turn after the newest page sends the last messages; a retry near the top reads the ones before", async () => {
    const records = conversation(206);
    // The reply just after the first message read has failed.
    const failed = records[7] as LocalMessageRecord;
    failed.error = "Соединение прервано";
    const { store } = await doubles.booted({
      sessions: [storedSession("long")],
      messages: records,
    });
    await store.selectSession("long");
    expect(current(store).messages[1]?.id).toBe("q007");

    await send(store, "дальше");
    const sent = chatBodies(doubles.gateway).at(-1)?.messages.slice(1, -1);
    expect(sent).toEqual(records.slice(-12).map(({ role, content }) => ({ role, content })));

    await store.retryTurn("q007");
    const retried = chatBodies(doubles.gateway).at(-1)?.messages;
    // The history before the request q006: all six stored messages before it.
    expect(retried?.slice(1)).toEqual(
      records.slice(0, 7).map(({ role, content }) => ({ role, content })),
    );
  });
});
