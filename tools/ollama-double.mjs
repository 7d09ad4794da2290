#!/usr/bin/env node
// Development double of a local Ollama server: the installed list, deletion, pulls with
// newline-delimited JSON progress, and the OpenAI-style streamed chat. Every
// route can be overridden by a scripted answer (see doubles/script.mjs).

import { createHash } from "node:crypto";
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
  sendText,
  serve,
  sleep,
} from "./doubles/script.mjs";

const DEFAULT_PULL_SIZE = 2_400_000_000;
const TAG_PATTERN = /^[a-z0-9][a-z0-9._/-]*(:[a-zA-Z0-9._-]+)?$/;

function canonicalTag(name) {
  const trimmed = name.trim().toLowerCase();
  return trimmed.includes(":") ? trimmed : `${trimmed}:latest`;
}

function digestOf(name) {
  return createHash("sha256").update(name).digest("hex");
}

function installedEntry(name, size) {
  const tag = canonicalTag(name);
  const family = tag.split(/[:.\d-]/)[0] || "unknown";
  return {
    name: tag,
    model: tag,
    modified_at: new Date().toISOString(),
    size,
    digest: digestOf(tag),
    details: {
      format: "gguf",
      family,
      parameter_size: "",
      quantization_level: "Q4_K_M",
    },
  };
}

/** The installed models and the behaviour knobs of the double. */
export class OllamaState {
  constructor() {
    this.reset();
  }

  reset() {
    this.installed = [];
    this.pullFailures = new Map(); // tag -> error text
    this.pullSizes = new Map(); // tag -> bytes
    this.pullSteps = 4;
    this.pullDelayMs = 20;
    this.chatReplies = [];
    this.chatChunkSize = 8;
    this.chatDelayMs = 10;
  }

  install(name, size = DEFAULT_PULL_SIZE) {
    const entry = installedEntry(name, size);
    this.installed = this.installed.filter(
      (m) => !(isRecord(m) && m.name === entry.name),
    );
    this.installed.push(entry);
  }

  find(name) {
    if (typeof name !== "string" || !name.trim()) return null;
    const tag = canonicalTag(name);
    return this.installed.find((m) => isRecord(m) && m.name === tag) ?? null;
  }

  applyScript(script) {
    if (script.reset) this.reset();
    if (script.installed !== undefined) {
      if (!Array.isArray(script.installed))
        throw new Error("installed must be an array");
      this.installed = [];
      for (const item of script.installed) {
        if (typeof item === "string") this.install(item);
        else if (isRecord(item) && typeof item.name === "string")
          this.install(item.name, item.size ?? DEFAULT_PULL_SIZE);
        else throw new Error("an installed model is a name or {name, size}");
      }
    }
    if (script.tags !== undefined) {
      // Raw /api/tags entries, served as given (for malformed-entry tests).
      if (!Array.isArray(script.tags)) throw new Error("tags must be an array");
      this.installed = script.tags;
    }
    if (isRecord(script.pullFailures)) {
      for (const [tag, text] of Object.entries(script.pullFailures))
        this.pullFailures.set(canonicalTag(tag), String(text));
    }
    if (isRecord(script.pullSizes)) {
      for (const [tag, size] of Object.entries(script.pullSizes))
        this.pullSizes.set(canonicalTag(tag), Number(size));
    }
    if (script.pullSteps !== undefined)
      this.pullSteps = Math.max(1, Number(script.pullSteps) || 1);
    if (script.pullDelayMs !== undefined)
      this.pullDelayMs = Math.max(0, Number(script.pullDelayMs) || 0);
    if (script.chatReplies !== undefined) {
      if (
        !Array.isArray(script.chatReplies) ||
        !script.chatReplies.every((r) => typeof r === "string")
      ) {
        throw new Error("chatReplies must be an array of texts");
      }
      this.chatReplies.push(...script.chatReplies);
    }
    if (script.chatChunkSize !== undefined)
      this.chatChunkSize = Math.max(1, Number(script.chatChunkSize) || 1);
    if (script.chatDelayMs !== undefined)
      this.chatDelayMs = Math.max(0, Number(script.chatDelayMs) || 0);
  }
}

async function pull(state, res, name, stream) {
  const tag = canonicalTag(name);
  const failure = state.pullFailures.get(tag);
  const total = state.pullSizes.get(tag) ?? DEFAULT_PULL_SIZE;
  if (!stream) {
    if (failure) {
      sendJson(res, 500, { error: failure });
      return;
    }
    state.install(tag, total);
    sendJson(res, 200, { status: "success" });
    return;
  }
  res.writeHead(200, { "Content-Type": "application/x-ndjson" });
  res.flushHeaders();
  const line = (value) => res.write(`${JSON.stringify(value)}\n`);
  line({ status: "pulling manifest" });
  if (failure) {
    await sleep(state.pullDelayMs);
    res.end(`${JSON.stringify({ error: failure })}\n`);
    return;
  }
  const digest = `sha256:${digestOf(tag)}`;
  for (let step = 1; step <= state.pullSteps; step += 1) {
    if (res.destroyed) return; // The client cancelled: the model is not installed.
    await sleep(state.pullDelayMs);
    line({
      status: `pulling ${digest.slice(7, 19)}`,
      digest,
      total,
      completed: Math.round((total * step) / state.pullSteps),
    });
  }
  await sleep(state.pullDelayMs);
  line({ status: "verifying sha256 digest" });
  line({ status: "writing manifest" });
  state.install(tag, total);
  res.end(`${JSON.stringify({ status: "success" })}\n`);
}

async function chat(state, res, input) {
  const model = state.find(input.model);
  if (!model) {
    sendJson(res, 404, {
      error: {
        message: `model "${String(input.model)}" not found, try pulling it first`,
        type: "api_error",
        param: null,
        code: null,
      },
    });
    return;
  }
  const lastUser = [...input.messages]
    .reverse()
    .find((m) => isRecord(m) && m.role === "user");
  const reply =
    state.chatReplies.shift() ??
    `Локальное эхо: ${typeof lastUser?.content === "string" ? lastUser.content : ""}`;
  const created = Math.floor(Date.now() / 1000);
  const chunk = (delta, finish = null) => ({
    id: "chatcmpl-local",
    object: "chat.completion.chunk",
    created,
    model: input.model,
    system_fingerprint: "fp_ollama",
    choices: [{ index: 0, delta, finish_reason: finish }],
  });
  if (input.stream !== true) {
    sendJson(res, 200, {
      id: "chatcmpl-local",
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
  const characters = Array.from(reply);
  for (let i = 0; i < characters.length; i += state.chatChunkSize) {
    if (res.destroyed) return;
    if (state.chatDelayMs) await sleep(state.chatDelayMs);
    res.write(
      `data: ${JSON.stringify(chunk({ role: "assistant", content: characters.slice(i, i + state.chatChunkSize).join("") }))}\n\n`,
    );
  }
  res.write(
    `data: ${JSON.stringify(chunk({ role: "assistant", content: "" }, "stop"))}\n\n`,
  );
  res.end("data: [DONE]\n\n");
}

export function ollamaRoutes(state) {
  return async function route(req, res, url, body) {
    const key = `${req.method} ${url.pathname}`;
    if (key === "GET /" || key === "HEAD /") {
      sendText(res, 200, "Ollama is running");
      return;
    }
    if (key === "GET /api/tags") {
      sendJson(res, 200, { models: state.installed });
      return;
    }
    // The OpenAI-compatible list of the installed models.
    if (key === "GET /v1/models") {
      sendJson(res, 200, {
        object: "list",
        data: state.installed
          .filter((m) => isRecord(m) && typeof m.name === "string")
          .map((m) => ({
            id: m.name,
            object: "model",
            created: 0,
            owned_by: "library",
          })),
      });
      return;
    }
    if (key === "POST /api/pull") {
      const input = parseJson(body.toString("utf8"));
      const name = isRecord(input) ? (input.name ?? input.model) : undefined;
      if (typeof name !== "string" || !TAG_PATTERN.test(name.trim())) {
        sendJson(res, 400, { error: "invalid model name" });
        return;
      }
      await pull(state, res, name, input.stream !== false);
      return;
    }
    if (key === "DELETE /api/delete") {
      const input = parseJson(body.toString("utf8"));
      const name = isRecord(input) ? (input.model ?? input.name) : undefined;
      if (typeof name !== "string" || !TAG_PATTERN.test(name.trim())) {
        sendJson(res, 400, { error: "invalid model name" });
        return;
      }
      const tag = canonicalTag(name);
      if (!state.find(tag)) {
        sendJson(res, 404, { error: `model '${name}' not found` });
        return;
      }
      state.installed = state.installed.filter((m) => !(isRecord(m) && m.name === tag));
      res.writeHead(200);
      res.end();
      return;
    }
    if (key === "POST /v1/chat/completions") {
      const input = parseJson(body.toString("utf8"));
      if (
        !isRecord(input) ||
        typeof input.model !== "string" ||
        !Array.isArray(input.messages)
      ) {
        sendJson(res, 400, {
          error: {
            message: "invalid request: model and messages are required",
            type: "invalid_request_error",
            param: null,
            code: null,
          },
        });
        return;
      }
      await chat(state, res, input);
      return;
    }
    sendText(res, 404, "404 page not found");
  };
}

/** Starts the double on host:port (0: a free port). Resolves with { url, state, book, close }. */
export async function startOllamaDouble({
  host = "127.0.0.1",
  port = 0,
  installed = [],
} = {}) {
  const state = new OllamaState();
  const book = new ScriptBook();
  state.applyScript({ installed });
  const applyState = (script) => state.applyScript(script);
  const server = await serve({
    host,
    port,
    book,
    route: ollamaRoutes(state),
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

function installedOption(text) {
  const at = text.lastIndexOf("@");
  return at > 0
    ? { name: text.slice(0, at), size: Number(text.slice(at + 1)) }
    : text;
}

async function main() {
  const options = parseArgs(process.argv.slice(2));
  if (options.help) {
    process.stdout.write(
      "zv ollama double\n" +
        "  --host 127.0.0.1           listen address\n" +
        "  --port 11434               port (0: a free one)\n" +
        "  --installed NAME[@BYTES]   an installed model (repeatable)\n",
    );
    return;
  }
  const double = await startOllamaDouble({
    host: typeof options.host === "string" ? options.host : "127.0.0.1",
    port: portOption(options.port, 11434),
    installed: listOption(options.installed).map(installedOption),
  });
  process.stdout.write(`${JSON.stringify({ ollama: double.url })}\n`);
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
