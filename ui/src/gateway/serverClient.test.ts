// @vitest-environment node
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import {
  startModelServerDouble,
  type ModelServerDouble,
} from "../../../tools/model-server-double.mjs";
import { startOllamaDouble, type OllamaDouble } from "../../../tools/ollama-double.mjs";
import { serverFailureText } from "../models/serverFailure";
import { CLOSED_PORT_URL } from "./testChunks";
import {
  errorDetails,
  listServerModels,
  ServerHttpError,
  streamServerChat,
  type ServerEndpoint,
} from "./serverClient";
import { pageServerFetch } from "./serverTransport";
import { StreamIdleError } from "./streamIdle";

let server: ModelServerDouble;
let ollama: OllamaDouble;
const KEY_NAME = "zv_secret_model_server_t1";
let stored: Map<string, string>;

beforeAll(async () => {
  server = await startModelServerDouble();
  ollama = await startOllamaDouble({ installed: ["qwen3:4b"] });
});
afterAll(async () => {
  await server.close();
  await ollama.close();
});
beforeEach(() => {
  server.control({ reset: true });
  // The plain browser's storage, where the page transport finds the key.
  stored = new Map();
  vi.stubGlobal("localStorage", {
    getItem: (name: string) => stored.get(name) ?? null,
    setItem: (name: string, value: string) => stored.set(name, value),
    removeItem: (name: string) => stored.delete(name),
  });
});

function endpoint(baseUrl = server.url, keyName: string | null = KEY_NAME): ServerEndpoint {
  return { baseUrl, keyName };
}

async function chat(
  options: { model?: string; at?: ServerEndpoint; idleMs?: number; signal?: AbortSignal } = {},
): Promise<string[]> {
  const fragments: string[] = [];
  await streamServerChat({
    endpoint: options.at ?? endpoint(),
    model: options.model ?? "double-small",
    messages: [
      { role: "system", content: "sys" },
      { role: "user", content: "привет" },
    ],
    fetcher: pageServerFetch,
    onDelta: (text) => fragments.push(text),
    idleMs: options.idleMs,
    signal: options.signal,
  });
  return fragments;
}

async function rejection(promise: Promise<unknown>): Promise<unknown> {
  return promise.then(
    () => {
      throw new Error("expected a failure");
    },
    (error: unknown) => error,
  );
}

const context = { name: "Дом", baseUrl: "http://127.0.0.1:9" };

describe("the models list", () => {
  it("lists the server's models in its order, and the local runtime's /v1 list", async () => {
    server.control({ models: ["b-model", "a-model", "b-model"] });
    expect(await listServerModels(endpoint(), pageServerFetch)).toEqual(["b-model", "a-model"]);
    expect(await listServerModels(endpoint(ollama.url, null), pageServerFetch)).toEqual([
      "qwen3:4b",
    ]);
  });

  it("sends the key as a bearer token; a wrong or missing key is refused with 401, the right one passes", async () => {
    server.control({ apiKey: "sk-right" });
    const missing = await rejection(listServerModels(endpoint(), pageServerFetch));
    expect(missing).toBeInstanceOf(ServerHttpError);
    expect(serverFailureText(missing, context)).toBe(
      "Сервер «Дом» отклонил ключ API (код 401). Проверьте ключ в Настройках → «Свои серверы моделей».",
    );
    stored.set(KEY_NAME, "sk-wrong");
    expect(
      ((await rejection(listServerModels(endpoint(), pageServerFetch))) as ServerHttpError).status,
    ).toBe(401);
    stored.set(KEY_NAME, "sk-right");
    expect(await listServerModels(endpoint(), pageServerFetch)).toEqual([
      "double-small",
      "double-large",
    ]);
    const seen = server.requests().map((request) => request.headers["authorization"]);
    expect(seen).toEqual([undefined, "Bearer sk-wrong", "Bearer sk-right"]);
  });

  it.each([
    ["a closed port", CLOSED_PORT_URL, "Сервер «Дом» не отвечает по адресу http://127.0.0.1:9."],
  ])("names %s as unreachable", async (_, url, start) => {
    const error = await rejection(listServerModels(endpoint(url, null), pageServerFetch));
    expect(serverFailureText(error, context)).toContain(start);
  });

  it("tells a list in another shape and a 404 of the address apart", async () => {
    server.control({ answers: [{ path: "/v1/models", json: { models: [] } }] });
    const shape = await rejection(listServerModels(endpoint(), pageServerFetch));
    expect(serverFailureText(shape, context)).toMatch(/^Сервер «Дом» прислал список моделей/);
    const wrongBase = await rejection(
      listServerModels(endpoint(`${server.url}/api`), pageServerFetch),
    );
    expect(serverFailureText(wrongBase, context)).toBe(
      "Сервер «Дом» не знает адреса http://127.0.0.1:9/v1/models (код 404). Проверьте адрес API: нужен базовый адрес OpenAI-совместимого сервера.",
    );
  });
});

describe("a streamed reply", () => {
  it("arrives in fragments with the key, the model and stream: true, then succeeds again after a failure", async () => {
    server.control({ apiKey: "sk-1", chunkSize: 3 });
    stored.set(KEY_NAME, "sk-bad");
    const refused = await rejection(chat());
    expect((refused as ServerHttpError).status).toBe(401);
    stored.set(KEY_NAME, "sk-1");
    const fragments = await chat();
    expect(fragments.length).toBeGreaterThan(3);
    expect(fragments.join("")).toBe("Ответ сервера: привет");
    const sent = server.requests().at(-1);
    expect(sent?.headers["authorization"]).toBe("Bearer sk-1");
    expect(JSON.parse(sent?.body ?? "")).toEqual({
      model: "double-small",
      messages: [
        { role: "system", content: "sys" },
        { role: "user", content: "привет" },
      ],
      stream: true,
    });
  });

  it("streams from the local runtime's /v1 route as well", async () => {
    const fragments = await chat({ at: endpoint(ollama.url, null), model: "qwen3:4b" });
    expect(fragments.join("")).toBe("Локальное эхо: привет");
  });

  it.each<[string, () => void, string, RegExp]>([
    [
      "an unknown model",
      () => undefined,
      "nope",
      /^На сервере «Дом» нет модели «nope» \(код 404\)/,
    ],
    [
      "a 500 with the server's message",
      () => {
        server.control({
          answers: [
            {
              method: "POST",
              path: "/v1/chat/completions",
              status: 500,
              json: { error: { message: "CUDA out of memory" } },
            },
          ],
        });
      },
      "double-small",
      /^Сервер «Дом» ответил ошибкой \(код 500\): CUDA out of memory$/,
    ],
    [
      "a 502 page without a message",
      () => {
        server.control({
          answers: [
            {
              method: "POST",
              path: "/v1/chat/completions",
              status: 502,
              body: "<html>Bad Gateway</html>",
            },
          ],
        });
      },
      "double-small",
      /^Сервер «Дом» ответил ошибкой \(код 502\)\. Нажмите «Повторить»/,
    ],
    [
      "an error sent inside the stream",
      () => {
        server.control({
          answers: [
            {
              method: "POST",
              path: "/v1/chat/completions",
              chunks: ['data: {"error":{"message":"context length exceeded"}}\n\n'],
            },
          ],
        });
      },
      "double-small",
      /^Сервер «Дом» ответил ошибкой \(код 200\): context length exceeded$/,
    ],
    [
      "a closed port",
      () => undefined,
      "double-small",
      /^Сервер «Дом» не отвечает по адресу http:\/\/127\.0\.0\.1:9\./,
    ],
  ])("fails clearly on %s", async (label, arrange, model, expected) => {
    arrange();
    const at = label === "a closed port" ? endpoint(CLOSED_PORT_URL, null) : endpoint();
    const error = await rejection(chat({ model, at }));
    expect(serverFailureText(error, { ...context, model })).toMatch(expected);
  });

  it("stops a stalled stream after the silence limit, keeping what arrived", async () => {
    server.control({ chunkSize: 2, stallAfterChunks: 2 });
    const fragments: string[] = [];
    const error = await rejection(
      streamServerChat({
        endpoint: endpoint(),
        model: "double-small",
        messages: [{ role: "user", content: "x" }],
        fetcher: pageServerFetch,
        onDelta: (text) => fragments.push(text),
        idleMs: 300,
      }),
    );
    expect(error).toBeInstanceOf(StreamIdleError);
    expect(fragments.join("")).toBe("Отве");
    expect(serverFailureText(error, { ...context, model: "double-small" })).toBe(
      "Сервер «Дом» не присылает данных уже 1 с, ответ остановлен. Нажмите «Повторить» или выберите другую модель.",
    );
  });

  it("stops on the signal with the abort error", async () => {
    server.control({ chunkSize: 1, delayMs: 20 });
    const controller = new AbortController();
    const fragments: string[] = [];
    const running = streamServerChat({
      endpoint: endpoint(),
      model: "double-small",
      messages: [{ role: "user", content: "долгий ответ" }],
      fetcher: pageServerFetch,
      onDelta: (text) => {
        fragments.push(text);
        if (fragments.length === 3) controller.abort();
      },
      signal: controller.signal,
    });
    const error = await rejection(running);
    expect((error as Error).name).toBe("AbortError");
    expect(fragments).toHaveLength(3);
  });
});

describe("error bodies", () => {
  it.each<[string, string | null, string | null]>([
    ['{"error":{"message":"bad key","code":"invalid_api_key"}}', "bad key", "invalid_api_key"],
    ['{"error":"plain"}', "plain", null],
    ['{"object":"error","message":"vllm says","code":40400}', "vllm says", null],
    ['{"detail":"Not Found"}', "Not Found", null],
    ["model is loading", "model is loading", null],
    ["<!doctype html><p>502</p>", null, null],
    ["", null, null],
  ])("%s", (body, message, code) => {
    expect(errorDetails(body)).toEqual({ message, code });
  });

  it("keeps 300 characters of a server's message and cuts the 301st", () => {
    expect(errorDetails(JSON.stringify({ error: "я".repeat(300) })).message).toBe("я".repeat(300));
    expect(errorDetails(JSON.stringify({ error: "я".repeat(301) })).message).toBe(
      `${"я".repeat(300)}…`,
    );
  });
});
