#!/usr/bin/env node
// Development double of an OpenAI-compatible model server (the kind a user
// adds in the settings: a local inference server or a hosted service): the
// models list, chat completions streamed as server-sent events or answered
// whole, an optional API key, an unknown model, and a stream that stalls.
// Every route can be overridden by a scripted answer (see doubles/script.mjs).

import { pathToFileURL } from "node:url";
import {
  ScriptBook,
  applyControl,
  isRecord,
  listOption,
  parseArgs,
  parseJson,
  portOption,
  sendJson,
  serve,
  sleep,
} from "./doubles/script.mjs";

function apiError(res, status, message, code, type = "invalid_request_error") {
  sendJson(res, status, { error: { message, type, param: null, code } });
}

/** The served models, the key and the behaviour knobs of the double. */
export class ModelServerState {
  constructor() {
    this.reset();
  }

  reset() {
    this.models = ["double-small", "double-large"];
    this.apiKey = null; // null: no key asked for
    this.replies = [];
    this.chunkSize = 4;
    this.delayMs = 0;
    this.stallAfterChunks = null; // null: never stalls
  }

  applyScript(script) {
    if (script.reset) this.reset();
    if (Array.isArray(script.models))
      this.models = script.models.filter((m) => typeof m === "string");
    if (script.apiKey !== undefined)
      this.apiKey = typeof script.apiKey === "string" ? script.apiKey : null;
    if (Array.isArray(script.replies))
      this.replies = script.replies.filter((r) => typeof r === "string");
    if (Number.isInteger(script.chunkSize) && script.chunkSize > 0)
      this.chunkSize = script.chunkSize;
    if (Number.isInteger(script.delayMs) && script.delayMs >= 0)
      this.delayMs = script.delayMs;
    if (script.stallAfterChunks !== undefined)
      this.stallAfterChunks = Number.isInteger(script.stallAfterChunks)
        ? script.stallAfterChunks
        : null;
  }

  /** Whether the request carries the key (always, when none is asked for). */
  authorized(req) {
    return (
      this.apiKey === null ||
      req.headers.authorization === `Bearer ${this.apiKey}`
    );
  }
}

async function completion(state, res, input) {
  const lastUser = [...input.messages]
    .reverse()
    .find((m) => isRecord(m) && m.role === "user");
  const reply =
    state.replies.shift() ??
    `Ответ сервера: ${typeof lastUser?.content === "string" ? lastUser.content : ""}`;
  const created = Math.floor(Date.now() / 1000);
  const chunk = (delta, finish = null) => ({
    id: "chatcmpl-double",
    object: "chat.completion.chunk",
    created,
    model: input.model,
    choices: [{ index: 0, delta, finish_reason: finish }],
  });
  if (input.stream !== true) {
    sendJson(res, 200, {
      id: "chatcmpl-double",
      object: "chat.completion",
      created,
      model: input.model,
      choices: [
        {
          index: 0,
          message: { role: "assistant", content: reply },
          finish_reason: "stop",
        },
      ],
    });
    return;
  }
  res.writeHead(200, { "Content-Type": "text/event-stream" });
  res.flushHeaders();
  res.write(`data: ${JSON.stringify(chunk({ role: "assistant" }))}\n\n`);
  const characters = Array.from(reply);
  let sent = 0;
  for (let i = 0; i < characters.length; i += state.chunkSize) {
    if (res.destroyed) return;
    // A stalled server keeps the connection open and says nothing more.
    if (state.stallAfterChunks !== null && sent >= state.stallAfterChunks)
      return;
    if (state.delayMs) await sleep(state.delayMs);
    res.write(
      `data: ${JSON.stringify(chunk({ content: characters.slice(i, i + state.chunkSize).join("") }))}\n\n`,
    );
    sent += 1;
  }
  res.write(`data: ${JSON.stringify(chunk({}, "stop"))}\n\n`);
  res.end("data: [DONE]\n\n");
}

export function modelServerRoutes(state) {
  return async function route(req, res, url, body) {
    const key = `${req.method} ${url.pathname}`;
    const known =
      key === "GET /v1/models" || key === "POST /v1/chat/completions";
    if (!known) {
      apiError(res, 404, `Unknown request URL: ${key}`, "unknown_url");
      return;
    }
    if (!state.authorized(req)) {
      apiError(res, 401, "Incorrect API key provided.", "invalid_api_key");
      return;
    }
    if (key === "GET /v1/models") {
      sendJson(res, 200, {
        object: "list",
        data: state.models.map((id) => ({
          id,
          object: "model",
          created: 0,
          owned_by: "double",
        })),
      });
      return;
    }
    const input = parseJson(body.toString("utf8"));
    if (
      !isRecord(input) ||
      typeof input.model !== "string" ||
      !Array.isArray(input.messages)
    ) {
      apiError(res, 400, "model and messages are required", null);
      return;
    }
    if (!state.models.includes(input.model)) {
      apiError(
        res,
        404,
        `The model \`${input.model}\` does not exist.`,
        "model_not_found",
      );
      return;
    }
    await completion(state, res, input);
  };
}

/** Starts the double on host:port (0: a free port). Resolves with { url, state, control, requests, close }. */
export async function startModelServerDouble({
  host = "127.0.0.1",
  port = 0,
  models,
  apiKey = null,
} = {}) {
  const state = new ModelServerState();
  const book = new ScriptBook();
  state.applyScript({ models, apiKey });
  const applyState = (script) => state.applyScript(script);
  const server = await serve({
    host,
    port,
    book,
    route: modelServerRoutes(state),
    applyState,
  });
  return {
    url: server.url,
    state,
    book,
    control: (script) => applyControl(script, book, applyState),
    requests: () => book.requests,
    close: server.close,
  };
}

async function main() {
  const options = parseArgs(process.argv.slice(2));
  if (options.help) {
    process.stdout.write(
      "zv model server double (OpenAI-compatible)\n" +
        "  --host 127.0.0.1     listen address\n" +
        "  --port 8090          port (0: a free one)\n" +
        "  --model NAME         a served model (repeatable; two by default)\n" +
        "  --api-key KEY        the bearer key asked for (none by default)\n",
    );
    return;
  }
  const models = listOption(options.model);
  const double = await startModelServerDouble({
    host: typeof options.host === "string" ? options.host : "127.0.0.1",
    port: portOption(options.port, 8090),
    models: models.length > 0 ? models : undefined,
    apiKey: typeof options["api-key"] === "string" ? options["api-key"] : null,
  });
  process.stdout.write(`${JSON.stringify({ modelServer: double.url })}\n`);
  const stop = () => double.close().then(() => process.exit(0));
  process.on("SIGINT", stop);
  process.on("SIGTERM", stop);
}

if (import.meta.url === pathToFileURL(process.argv[1] ?? "").href) {
  main().catch((err) => {
    process.stderr.write(`${err.message}\n`);
    process.exit(1);
  });
}
