// @vitest-environment node
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { startOllamaDouble, type OllamaDouble } from "../../../tools/ollama-double.mjs";
import type { ScriptedAnswer } from "../../../tools/doubles/script.mjs";
import { CLOSED_PORT_URL, deltaLine, splitAtBytes } from "../gateway/testChunks";
import {
  deleteOllamaModel,
  listOllamaModels,
  OllamaError,
  pullOllamaModel,
  streamOllamaChat,
} from "./ollamaClient";
import { DEFAULT_OLLAMA_URL, normalizeOllamaUrl } from "./ollamaUrl";
import type { PullProgress } from "./ollamaTypes";

let ollama: OllamaDouble;

beforeAll(async () => {
  ollama = await startOllamaDouble();
});
afterAll(() => ollama.close());
beforeEach(() => {
  ollama.control({ reset: true, pullDelayMs: 0, chatDelayMs: 0 });
});

function script(answer: ScriptedAnswer) {
  ollama.control({ answers: [answer] });
}

async function pull(tag = "qwen3:4b", signal?: AbortSignal): Promise<PullProgress[]> {
  const reports: PullProgress[] = [];
  await pullOllamaModel(ollama.url, tag, (progress) => reports.push(progress), signal);
  return reports;
}

async function chat(tag = "qwen3:4b", signal?: AbortSignal): Promise<string[]> {
  const fragments: string[] = [];
  await streamOllamaChat(
    ollama.url,
    tag,
    [{ role: "user", content: "привет" }],
    (text) => fragments.push(text),
    signal,
  );
  return fragments;
}

async function failure(promise: Promise<unknown>): Promise<OllamaError> {
  const error: unknown = await promise.then(
    () => undefined,
    (reason: unknown) => reason,
  );
  expect(error).toBeInstanceOf(OllamaError);
  return error as OllamaError;
}

describe("normalizeOllamaUrl", () => {
  it.each([
    ["127.0.0.1:11500/", "http://127.0.0.1:11500"],
    ["HTTPS://Example.test:1/", "HTTPS://Example.test:1"],
    ["  http://h:1/// ", "http://h:1"],
    ["", DEFAULT_OLLAMA_URL],
    [" / ", DEFAULT_OLLAMA_URL],
    [null, DEFAULT_OLLAMA_URL],
  ])("%j gives %j", (input, expected) => {
    expect(normalizeOllamaUrl(input)).toBe(expected);
  });
});

describe("listOllamaModels", () => {
  it("lists the installed models without sending headers", async () => {
    ollama.control({ installed: [{ name: "qwen3:4b", size: 2_500_000_000 }, "devstral"] });
    const result = await listOllamaModels(`${ollama.url}/`);
    expect(result.online).toBe(true);
    expect(result.tags).toEqual(["qwen3:4b", "devstral:latest"]);
    expect(result.models[0]).toMatchObject({
      name: "qwen3:4b",
      model: "qwen3:4b",
      size: 2_500_000_000,
      details: { family: "qwen" },
    });
    expect(result.error).toBeUndefined();
    expect(ollama.requests()[0]?.headers["content-type"]).toBeUndefined();
  });

  it("names entries by model when they have no name and drops the nameless", async () => {
    ollama.control({
      tags: [
        { model: " mistral:7b " },
        { name: "", model: "phi4-mini:latest" },
        { size: 5 },
        { name: "   " },
        "junk",
        { name: "x", size: "big", details: { family: 3, parameter_size: "7B" } },
      ],
    });
    const result = await listOllamaModels(ollama.url);
    expect(result.tags).toEqual(["mistral:7b", "phi4-mini:latest", "x"]);
    expect(result.models[2]).toEqual({ name: "x", details: { parameter_size: "7B" } });
  });

  it.each([
    {
      name: "a 500 status",
      answer: { status: 500, body: "boom" },
      expected: { online: false, error: "HTTP 500" },
    },
    {
      name: "a body that is not JSON",
      answer: { body: "<html>" },
      expected: { online: true, tags: [] },
    },
    {
      name: "models that is not an array",
      answer: { json: { models: "x" } },
      expected: { online: true, tags: [] },
    },
  ])("handles $name", async ({ answer, expected }) => {
    script({ path: "/api/tags", ...answer });
    expect(await listOllamaModels(ollama.url)).toMatchObject(expected);
  });

  it("is offline with the platform's message when nothing listens", async () => {
    const result = await listOllamaModels(CLOSED_PORT_URL);
    expect(result).toMatchObject({ online: false, models: [], tags: [] });
    expect(result.error).toEqual(expect.any(String));
    expect(result.error).not.toBe("");
  });

  it("is offline with the abort message when the server says nothing for 3 seconds", async () => {
    script({ path: "/api/tags", silent: true });
    const started = Date.now();
    const result = await listOllamaModels(ollama.url);
    expect(Date.now() - started).toBeGreaterThanOrEqual(2900);
    expect(result).toMatchObject({ online: false, error: "This operation was aborted" });
  }, 10_000);

  it("does not time out a body that arrives slowly after the answer began", async () => {
    const body = JSON.stringify({ models: [{ name: "slow:1" }] });
    script({ path: "/api/tags", chunks: [body.slice(0, 5), body.slice(5)], chunkDelayMs: 3200 });
    expect((await listOllamaModels(ollama.url)).tags).toEqual(["slow:1"]);
  }, 10_000);
});

describe("pullOllamaModel", () => {
  it("reports the download and installs the model", async () => {
    ollama.control({ pullSizes: { devstral: 1000 }, pullSteps: 2 });
    const reports = await pull("devstral");
    expect(reports.map((r) => [r.label, r.percent])).toEqual([
      ["pulling manifest", undefined],
      ["downloading 50%", 50],
      ["downloading 100%", 100],
      ["verifying", 100],
      ["writing manifest", 100],
      ["success", 100],
    ]);
    expect(reports.at(-1)?.done).toBe(true);
    expect(ollama.requests()[0]?.body).toBe('{"name":"devstral","stream":true}');
    expect((await listOllamaModels(ollama.url)).tags).toEqual(["devstral:latest"]);
  });

  it("gives the labels and percents of a scripted stream with mixed line ends and awkward chunks", async () => {
    const text =
      '{"status":"pulling manifest"}\r\n' +
      '{"status":"pulling abc","completed":1200,"total":4800}\n' +
      "not json\n\n" +
      '{"status":"verifying sha256 digest"}\r\n' +
      '{"status":"writing manifest"}\n' +
      '{"status":"success"}';
    script({ method: "POST", path: "/api/pull", chunks: splitAtBytes(text, 3, 40, 41, 100, 150) });
    const reports = await pull();
    expect(reports.map((r) => [r.label, r.percent, r.done])).toEqual([
      ["pulling manifest", undefined, false],
      ["downloading 25%", 25, false],
      ["verifying", 98, false],
      ["writing manifest", 98, false],
      ["success", 100, true],
    ]);
    expect(reports[1]).toMatchObject({ status: "pulling abc", completed: 1200, total: 4800 });
  });

  it("fails at once with the text of an error line", async () => {
    ollama.control({ pullFailures: { "ghost:1b": "pull model manifest: file does not exist" } });
    const reports: PullProgress[] = [];
    const error = await failure(pullOllamaModel(ollama.url, "ghost:1b", (p) => reports.push(p)));
    expect(error.message).toBe("pull model manifest: file does not exist");
    expect(error).toMatchObject({
      code: "http_error",
      status: undefined,
      ollamaTag: "ghost:1b",
      baseUrl: ollama.url,
    });
    expect(reports.map((r) => r.status)).toEqual(["pulling manifest"]);
  });

  it("fails with the body of a non-2xx answer", async () => {
    script({ method: "POST", path: "/api/pull", status: 500, body: "disk full" });
    const error = await failure(pull("qwen3:4b"));
    expect(error).toMatchObject({
      message: "Ошибка загрузки qwen3:4b: disk full",
      code: "http_error",
      status: 500,
    });
  });

  it("fails as offline when nothing listens", async () => {
    const error = await failure(pullOllamaModel(CLOSED_PORT_URL, "x", () => undefined));
    expect(error.message).toBe(
      `Не удалось подключиться к Ollama (${CLOSED_PORT_URL}). Убедитесь, что Ollama запущен.`,
    );
    expect(error.code).toBe("offline");
  });

  it("fails as a stream error when a 2xx answer has no body or the connection is cut", async () => {
    script({ method: "POST", path: "/api/pull", status: 204 });
    expect(await failure(pull())).toMatchObject({
      message: "Поток загрузки Ollama недоступен",
      code: "stream_error",
    });
    script({
      method: "POST",
      path: "/api/pull",
      chunks: ['{"status":"pulling manifest"}\n{"sta'],
      cut: true,
    });
    expect(await failure(pull())).toMatchObject({
      message: "Поток загрузки Ollama прервался",
      code: "stream_error",
    });
  });

  it("passes the abort on when cancelled", async () => {
    ollama.control({ pullDelayMs: 200, pullSteps: 50 });
    const controller = new AbortController();
    const reports: PullProgress[] = [];
    const pending = pullOllamaModel(
      ollama.url,
      "devstral",
      (p) => {
        reports.push(p);
        if (reports.length === 2) controller.abort();
      },
      controller.signal,
    );
    await expect(pending).rejects.toMatchObject({ name: "AbortError" });
    expect((await listOllamaModels(ollama.url)).tags).toEqual([]);
  });
});

describe("streamOllamaChat", () => {
  it("streams the reply of an installed model", async () => {
    ollama.control({
      installed: ["qwen3:4b"],
      chatReplies: ["Ответ с 😀 и кириллицей"],
      chatChunkSize: 3,
    });
    expect((await chat()).join("")).toBe("Ответ с 😀 и кириллицей");
    expect(ollama.requests()[0]?.body).toBe(
      '{"model":"qwen3:4b","messages":[{"role":"user","content":"привет"}],"stream":true}',
    );
    expect(ollama.requests()[0]?.headers["authorization"]).toBeUndefined();
  });

  it("fails with model_not_found for a model that is not installed", async () => {
    const error = await failure(chat("absent:1b"));
    expect(error).toMatchObject({
      code: "model_not_found",
      status: 404,
      message: 'model "absent:1b" not found, try pulling it first',
    });
  });

  it.each([
    {
      name: "an HTML 500 page",
      answer: { status: 500, body: "<h1>crash</h1>" },
      message: "<h1>crash</h1>",
      code: "http_error",
    },
    {
      name: "a JSON error text",
      answer: { status: 400, json: { error: "bad request" } },
      message: "bad request",
      code: "http_error",
    },
    {
      name: "a message member",
      answer: { status: 503, json: { message: "loading" } },
      message: "loading",
      code: "http_error",
    },
    {
      name: "a hint to pull",
      answer: { status: 400, json: { error: "model x missing, pull it first" } },
      message: "model x missing, pull it first",
      code: "model_not_found",
    },
    {
      name: "an empty body",
      answer: { status: 502, body: "" },
      message: "Ошибка Ollama (HTTP 502)",
      code: "http_error",
    },
    {
      name: "JSON without a text",
      answer: { status: 500, json: { error: { code: 1 } } },
      message: "Ошибка Ollama (HTTP 500)",
      code: "http_error",
    },
  ])("fails for $name", async ({ answer, message, code }) => {
    script({ method: "POST", path: "/v1/chat/completions", ...answer });
    expect(await failure(chat())).toMatchObject({ message, code, status: answer.status });
  });

  it("delivers an unterminated last data line and keeps reading after [DONE]", async () => {
    const text =
      deltaLine("а", "\r\n") + "data: [DONE]\n" + deltaLine("б") + ": note\n" + deltaLine("в", "");
    script({ method: "POST", path: "/v1/chat/completions", chunks: splitAtBytes(text, 1, 60, 61) });
    expect(await chat()).toEqual(["а", "б", "в"]);
  });

  it("fails as offline when nothing listens and as a stream error when cut", async () => {
    const offline = await failure(streamOllamaChat(CLOSED_PORT_URL, "m", [], () => undefined));
    expect(offline).toMatchObject({
      code: "offline",
      message: `Локальный Ollama не отвечает по адресу ${CLOSED_PORT_URL}.`,
    });
    script({
      method: "POST",
      path: "/v1/chat/completions",
      chunks: [deltaLine("x"), "data: {"],
      cut: true,
    });
    expect(await failure(chat())).toMatchObject({
      code: "stream_error",
      message: "Поток ответа Ollama прервался",
    });
    script({ method: "POST", path: "/v1/chat/completions", status: 204 });
    expect(await failure(chat())).toMatchObject({
      code: "stream_error",
      message: "Поток ответа Ollama недоступен",
    });
  });

  it("passes the abort on when cancelled while the server is silent", async () => {
    script({ method: "POST", path: "/v1/chat/completions", silent: true });
    const controller = new AbortController();
    const pending = chat("qwen3:4b", controller.signal);
    setTimeout(() => {
      controller.abort();
    }, 50);
    await expect(pending).rejects.toMatchObject({ name: "AbortError" });
  });
});

describe("deleteOllamaModel", () => {
  it("removes an installed model, which then leaves the installed list", async () => {
    ollama.control({ installed: ["qwen3:4b", "llama3.2:3b"] });
    await deleteOllamaModel(ollama.url, "qwen3:4b");
    expect((await listOllamaModels(ollama.url)).tags).toEqual(["llama3.2:3b"]);
    // The same name a second time is gone: a clear "not found".
    const again = await deleteOllamaModel(ollama.url, "qwen3:4b").catch((error: unknown) => error);
    expect(again).toBeInstanceOf(OllamaError);
    expect(again).toMatchObject({
      code: "model_not_found",
      status: 404,
      message: "Модель qwen3:4b не найдена в Ollama",
    });
  });

  it("fails as offline when nothing answers, and with the runtime's text otherwise", async () => {
    const offline = await deleteOllamaModel(CLOSED_PORT_URL, "qwen3:4b").catch(
      (error: unknown) => error,
    );
    expect(offline).toMatchObject({ code: "offline" });
    script({
      method: "DELETE",
      path: "/api/delete",
      status: 500,
      body: JSON.stringify({ error: "disk is busy" }),
    });
    const failed = await deleteOllamaModel(ollama.url, "qwen3:4b").catch((error: unknown) => error);
    expect(failed).toMatchObject({ code: "http_error", status: 500, message: "disk is busy" });
  });
});
