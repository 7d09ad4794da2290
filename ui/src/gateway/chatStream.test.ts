// @vitest-environment node
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { startGatewayDouble, type GatewayDouble } from "../../../tools/gateway-double.mjs";
import type { ScriptedAnswer } from "../../../tools/doubles/script.mjs";
import { signInWithPassword } from "./accountApi";
import { streamChatCompletion, type ChatStreamRequest, type RouteMeta } from "./chatStream";
import { GatewayError } from "./gatewayUrl";
import { CLOSED_PORT_URL, deltaLine, splitAtBytes } from "./testChunks";

const ACCOUNT = { name: "Вера", email: "vera@example.test", password: "correct horse" };
let gateway: GatewayDouble;

beforeAll(async () => {
  gateway = await startGatewayDouble();
});
afterAll(() => gateway.close());
beforeEach(() => {
  gateway.control({ reset: true, accounts: [ACCOUNT] });
});

/** Streams from the double, recording every callback in order. */
async function stream(overrides: Partial<ChatStreamRequest> = {}) {
  const calls: (["delta", string] | ["meta", RouteMeta])[] = [];
  await streamChatCompletion({
    baseUrl: gateway.url,
    token: "token-1",
    model: "auto",
    messages: [{ role: "user", content: "Привет" }],
    mode: "ask",
    reasoningEffort: "auto",
    onDelta: (text) => calls.push(["delta", text]),
    onMeta: (meta) => calls.push(["meta", meta]),
    ...overrides,
  });
  return calls;
}

function script(answer: Omit<ScriptedAnswer, "path" | "method">) {
  gateway.control({ answers: [{ method: "POST", path: "/v1/chat/completions", ...answer }] });
}

function deltas(calls: Awaited<ReturnType<typeof stream>>): string[] {
  return calls.filter((call) => call[0] === "delta").map((call) => call[1]);
}

describe("streamChatCompletion reading", () => {
  it("completes a Cyrillic character split across chunks", async () => {
    const line = deltaLine("Привет");
    const cut = line.indexOf("р") + 1; // Inside the two bytes of "р".
    script({ chunks: splitAtBytes(line, new TextEncoder().encode(line.slice(0, cut)).length - 1) });
    expect(deltas(await stream())).toEqual(["Привет"]);
  });

  it("joins a data line split across chunks into one event", async () => {
    const line = deltaLine("AB");
    script({ chunks: [line.slice(0, 2), line.slice(2, 20), line.slice(20)] });
    expect(deltas(await stream())).toEqual(["AB"]);
  });

  it("accepts CR LF and LF in one stream, also with CR and LF in different chunks", async () => {
    script({
      chunks: [
        deltaLine("a", "\r\n"),
        deltaLine("b", "\r"),
        "\n",
        deltaLine("c"),
        "\r\n",
        deltaLine("d", "\r\n"),
      ],
    });
    expect(deltas(await stream())).toEqual(["a", "b", "c", "d"]);
  });

  it("reports meta without choices, skips an empty delta, and gives meta before the delta of one event", async () => {
    const meta = { requested_model: "auto", resolved_model: "claude-5.5", extra: { kept: true } };
    script({
      chunks: [
        `data: ${JSON.stringify({ zelvorant: meta })}\n`,
        deltaLine(""),
        `data: ${JSON.stringify({ zelvorant: { resolved_label: "Opus" }, choices: [{ delta: { content: "x" } }] })}\n`,
      ],
    });
    expect(await stream()).toEqual([
      ["meta", meta],
      ["meta", { resolved_label: "Opus" }],
      ["delta", "x"],
    ]);
  });

  it("keeps reading after [DONE] and skips lines that carry nothing", async () => {
    script({
      chunks: [
        ": comment\n",
        "event: message\n",
        "id: 7\n",
        "\n",
        deltaLine("one"),
        "data: [DONE]\n",
        "data: {not json\n",
        "data:\n",
        'data: {"choices":"wrong"}\n',
        'data: {"choices":[{"delta":{"content":42}}]}\n',
        "   " + deltaLine("two"),
        "data: null\n",
      ],
    });
    expect(deltas(await stream())).toEqual(["one", "two"]);
  });

  it("drops an unterminated last line", async () => {
    script({ chunks: [deltaLine("kept"), deltaLine("lost", "")] });
    expect(deltas(await stream())).toEqual(["kept"]);
  });

  it("streams the double's own reply with its routing meta", async () => {
    gateway.control({ chatReplies: ["Готово: 😀 ок"], chatChunkSize: 3 });
    const { token } = await signInWithPassword(gateway.url, ACCOUNT.email, ACCOUNT.password);
    const calls = await stream({ token });
    expect(deltas(calls).join("")).toBe("Готово: 😀 ок");
    const metas = calls.filter((call) => call[0] === "meta").map((call) => call[1]);
    expect(metas.at(-1)).toMatchObject({
      requested_model: "auto",
      resolved_model: "claude-sonnet-5.5",
      quota_units: 1,
    });
  });
});

describe("streamChatCompletion request", () => {
  it("sends the body members in order and no Authorization header without a token", async () => {
    script({ chunks: [] });
    await stream({
      baseUrl: ` ${gateway.url}// `,
      token: "",
      model: "claude-sonnet-5.5",
      messages: [
        { role: "system", content: "s", extra: "dropped" } as never,
        { role: "user", content: "u" },
      ],
      mode: "plan",
      reasoningEffort: "high",
    });
    const [request] = gateway.requests();
    expect(request?.path).toBe("/v1/chat/completions");
    expect(request?.headers["authorization"]).toBeUndefined();
    expect(request?.headers["content-type"]).toBe("application/json");
    expect(request?.body).toBe(
      '{"model":"claude-sonnet-5.5","messages":[{"role":"system","content":"s"},{"role":"user","content":"u"}],' +
        '"stream":true,"mode":"plan","reasoning_effort":"high"}',
    );
  });

  it("sends the bearer token when there is one", async () => {
    script({ chunks: [] });
    await stream({ token: "abc" });
    expect(gateway.requests()[0]?.headers["authorization"]).toBe("Bearer abc");
  });
});

describe("streamChatCompletion failures", () => {
  it.each([
    {
      name: "401 with a JSON error",
      status: 401,
      body: '{"error":"Сессия истекла"}',
      message: "Сессия истекла",
    },
    {
      name: "500 with an HTML body",
      status: 500,
      body: "<html><body>oops</body></html>",
      message: "HTTP 500",
    },
    {
      name: "502 with JSON without error",
      status: 502,
      body: '{"detail":"x"}',
      message: "Ошибка шлюза (502)",
    },
    {
      name: "429 with a non-text error",
      status: 429,
      body: '{"error":{"code":1}}',
      message: "Ошибка шлюза (429)",
    },
    { name: "503 with an empty body", status: 503, body: "", message: "HTTP 503" },
  ])("$name fails with its text", async ({ status, body, message }) => {
    script({ status, body });
    const failure = stream();
    await expect(failure).rejects.toThrow(GatewayError);
    await expect(failure).rejects.toThrow(new RegExp(`^${message.replace(/[()]/g, "\\$&")}$`));
  });

  it("fails with the stream text when a 2xx answer has no body", async () => {
    script({ status: 204 });
    await expect(stream()).rejects.toThrow("Поток ответа недоступен");
  });

  it("passes a connection failure on unchanged", async () => {
    await expect(stream({ baseUrl: CLOSED_PORT_URL })).rejects.toThrow(TypeError);
  });

  it("fails, without an unhandled rejection, when the connection is cut in the middle of a line", async () => {
    script({ chunks: [deltaLine("whole"), 'data: {"choices":[{"del'], cut: true });
    const seen: string[] = [];
    await expect(stream({ onDelta: (text) => seen.push(text) })).rejects.toThrow();
    expect(seen).toEqual(["whole"]);
  });

  it("ends with an abort error when cancelled while the server is silent", async () => {
    script({ silent: true });
    const controller = new AbortController();
    const pending = stream({ signal: controller.signal });
    setTimeout(() => {
      controller.abort();
    }, 50);
    await expect(pending).rejects.toMatchObject({ name: "AbortError" });
  });

  it("ends with an abort error when cancelled in the middle of the reply", async () => {
    script({ chunks: [deltaLine("first")], hang: true });
    const controller = new AbortController();
    const seen: string[] = [];
    const pending = stream({
      signal: controller.signal,
      onDelta: (text) => {
        seen.push(text);
        controller.abort();
      },
    });
    await expect(pending).rejects.toMatchObject({ name: "AbortError" });
    expect(seen).toEqual(["first"]);
  });
});
