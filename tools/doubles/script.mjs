// Shared machinery of the development doubles: scripted answers that override
// a route's normal behaviour, a log of received requests, and the control
// endpoint through which tests and developers drive both.

import { createServer } from "node:http";

const MAX_LOGGED_REQUESTS = 500;
const MAX_BODY_BYTES = 8 * 1024 * 1024;

/**
 * Reads a request body whole. Bodies over the limit end the request with 413
 * instead of being buffered without bound.
 */
export function readBody(req) {
  return new Promise((resolve, reject) => {
    const parts = [];
    let size = 0;
    req.on("data", (part) => {
      size += part.length;
      if (size > MAX_BODY_BYTES) {
        reject(
          Object.assign(new Error("request body too large"), { status: 413 }),
        );
        req.destroy();
        return;
      }
      parts.push(part);
    });
    req.on("end", () => resolve(Buffer.concat(parts)));
    req.on("error", reject);
  });
}

/** Parses JSON text; null when it does not parse. */
export function parseJson(text) {
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}

export function isRecord(value) {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

export function sendJson(res, status, value, headers = {}) {
  const body = Buffer.from(JSON.stringify(value), "utf8");
  res.writeHead(status, {
    "Content-Type": "application/json; charset=utf-8",
    "Content-Length": body.length,
    ...headers,
  });
  res.end(body);
}

export function sendText(
  res,
  status,
  text,
  contentType = "text/plain; charset=utf-8",
) {
  const body = Buffer.from(text, "utf8");
  res.writeHead(status, {
    "Content-Type": contentType,
    "Content-Length": body.length,
  });
  res.end(body);
}

export function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

/** Turns one scripted chunk (text, {base64} or {hex}) into bytes. */
function chunkBytes(chunk) {
  if (typeof chunk === "string") return Buffer.from(chunk, "utf8");
  if (isRecord(chunk) && typeof chunk.base64 === "string")
    return Buffer.from(chunk.base64, "base64");
  if (isRecord(chunk) && typeof chunk.hex === "string")
    return Buffer.from(chunk.hex, "hex");
  throw new Error("a chunk is a string, {base64} or {hex}");
}

/**
 * Checks a scripted answer before it is stored, so that a bad script is
 * refused at the control endpoint rather than failing a later request.
 */
function validateAnswer(answer) {
  if (!isRecord(answer)) throw new Error("each answer is an object");
  if (typeof answer.path !== "string" || !answer.path.startsWith("/")) {
    throw new Error("answer.path must be a path beginning with /");
  }
  if (
    answer.status !== undefined &&
    !(
      Number.isInteger(answer.status) &&
      answer.status >= 100 &&
      answer.status <= 599
    )
  ) {
    throw new Error("answer.status must be an HTTP status");
  }
  if (answer.chunks !== undefined) {
    if (!Array.isArray(answer.chunks))
      throw new Error("answer.chunks must be an array");
    answer.chunks.forEach(chunkBytes);
  }
  if (answer.body !== undefined && typeof answer.body !== "string")
    throw new Error("answer.body must be text");
  if (answer.headers !== undefined && !isRecord(answer.headers))
    throw new Error("answer.headers must be an object");
  if (
    answer.times !== undefined &&
    !(Number.isInteger(answer.times) && answer.times > 0)
  ) {
    throw new Error("answer.times must be a positive integer");
  }
}

/**
 * Writes a scripted answer:
 *   status (200), headers, then one of json / body / chunks;
 *   delayMs before the status line; chunkDelayMs between chunks (15 by default,
 *   so that each chunk reaches the client on its own);
 *   silent: never answer at all; hang: keep the response open after the chunks;
 *   cut: destroy the connection after the chunks, without ending the body;
 *   times: how many requests it answers (1), or always: every matching request.
 */
export async function sendAnswer(res, answer) {
  if (answer.silent) return; // The connection stays open until the client or the server closes it.
  if (answer.delayMs) await sleep(answer.delayMs);
  if (res.destroyed) return;
  const headers = { ...(answer.headers ?? {}) };
  const status = answer.status ?? 200;
  if (answer.chunks === undefined) {
    let body;
    if (answer.json !== undefined) {
      body = Buffer.from(JSON.stringify(answer.json), "utf8");
      headers["Content-Type"] ??= "application/json; charset=utf-8";
    } else {
      body = Buffer.from(answer.body ?? "", "utf8");
      headers["Content-Type"] ??= "text/plain; charset=utf-8";
    }
    headers["Content-Length"] = body.length;
    res.writeHead(status, headers);
    res.end(body);
    return;
  }
  headers["Content-Type"] ??= "text/event-stream; charset=utf-8";
  res.writeHead(status, headers);
  res.flushHeaders();
  const gap = answer.chunkDelayMs ?? 15;
  for (const chunk of answer.chunks) {
    if (res.destroyed) return;
    res.write(chunkBytes(chunk));
    if (gap > 0) await sleep(gap);
  }
  if (answer.cut) {
    res.socket?.destroy();
    return;
  }
  if (!answer.hang) res.end();
}

/**
 * The scripted answers and the request log of one double.
 */
export class ScriptBook {
  constructor() {
    this.answers = [];
    this.requests = [];
  }

  reset() {
    this.answers = [];
    this.requests = [];
  }

  add(answers) {
    const list = Array.isArray(answers) ? answers : [answers];
    list.forEach(validateAnswer);
    for (const answer of list)
      this.answers.push({
        ...answer,
        method: (answer.method ?? "GET").toUpperCase(),
      });
  }

  /** The first scripted answer for this request; used up after `times` requests (1) unless `always`. */
  take(method, path) {
    const index = this.answers.findIndex(
      (a) => a.method === method && a.path === path,
    );
    if (index < 0) return null;
    const answer = this.answers[index];
    if (!answer.always) {
      answer.times = (answer.times ?? 1) - 1;
      if (answer.times <= 0) this.answers.splice(index, 1);
    }
    return answer;
  }

  log(req, url, body) {
    if (this.requests.length >= MAX_LOGGED_REQUESTS) this.requests.shift();
    this.requests.push({
      method: req.method,
      path: url.pathname,
      query: Object.fromEntries(url.searchParams),
      headers: { ...req.headers },
      body: body.toString("utf8"),
    });
  }
}

/** Applies a control script: reset, the double's own state, then scripted answers. */
export function applyControl(script, book, applyState) {
  if (!isRecord(script)) throw new Error("a control script is an object");
  if (script.reset) book.reset();
  // Drops the scripted answers only: the double's state and its log stay.
  if (script.clearAnswers) book.answers = [];
  applyState(script);
  if (script.answers !== undefined) book.add(script.answers);
}

/**
 * Serves the control endpoint:
 *   GET  /__control/requests   the logged requests, oldest first
 *   POST /__control            {reset?, clearAnswers?, answers?, ...}: reset forgets scripts and the log
 *                              (and the double's own state when the double supports it),
 *                              clearAnswers forgets the scripts only,
 *                              answers adds scripted answers; the rest goes to applyState.
 * Returns true when the request was a control request.
 */
export async function handleControl(req, res, url, book, applyState) {
  if (!url.pathname.startsWith("/__control")) return false;
  if (req.method === "GET" && url.pathname === "/__control/requests") {
    sendJson(res, 200, book.requests);
    return true;
  }
  if (req.method === "POST" && url.pathname === "/__control") {
    const body = await readBody(req);
    const script = parseJson(body.toString("utf8"));
    if (!isRecord(script)) {
      sendJson(res, 400, { error: "the control body must be a JSON object" });
      return true;
    }
    try {
      applyControl(script, book, applyState);
    } catch (err) {
      sendJson(res, 400, { error: err.message });
      return true;
    }
    sendJson(res, 200, { ok: true });
    return true;
  }
  sendJson(res, 404, { error: "unknown control request" });
  return true;
}

/**
 * The studio's interface runs on its own origin (the web view's scheme, or the
 * loopback address of --serve) and calls the services cross-origin, as it does
 * the real ones: every answer allows the caller's origin, and preflight requests
 * are answered here. Returns true when the request was a preflight.
 */
function allowCrossOrigin(req, res) {
  const origin = req.headers.origin;
  if (!origin) return false;
  res.setHeader("Access-Control-Allow-Origin", origin);
  res.setHeader("Vary", "Origin");
  if (req.method !== "OPTIONS") return false;
  res.writeHead(204, {
    "Access-Control-Allow-Methods": "GET, POST, DELETE, OPTIONS",
    "Access-Control-Allow-Headers": "Content-Type, Authorization",
    "Access-Control-Max-Age": "600",
  });
  res.end();
  return true;
}

/**
 * Starts an HTTP server on host:port (0 picks a free port) that logs each
 * request, answers scripted requests from the book and hands the rest to
 * route(req, res, url, body). Resolves with { url, port, close }.
 */
export function serve({ host, port, book, route, applyState }) {
  return new Promise((resolve, reject) => {
    const server = createServer((req, res) => {
      handle(req, res).catch((err) => {
        if (!res.headersSent)
          sendJson(res, err.status ?? 500, { error: err.message });
        else res.destroy();
      });
    });
    async function handle(req, res) {
      const url = new URL(req.url ?? "/", "http://double.invalid");
      if (await handleControl(req, res, url, book, applyState)) return;
      if (allowCrossOrigin(req, res)) return;
      const body = await readBody(req);
      book.log(req, url, body);
      const answer = book.take(req.method ?? "GET", url.pathname);
      if (answer) {
        await sendAnswer(res, answer);
        return;
      }
      await route(req, res, url, body);
    }
    server.on("connection", (socket) => socket.setNoDelay(true));
    server.once("error", reject);
    server.listen(port, host, () => {
      const address = server.address();
      const actualPort =
        typeof address === "object" && address ? address.port : port;
      resolve({
        url: `http://${host}:${actualPort}`,
        port: actualPort,
        close: () =>
          new Promise((done) => {
            server.closeAllConnections();
            server.close(() => done());
          }),
      });
    });
  });
}

/** Reads "--name value" and "--flag" pairs; repeated names collect into arrays. */
export function parseArgs(argv) {
  const options = {};
  for (let i = 0; i < argv.length; i += 1) {
    const arg = argv[i];
    if (!arg.startsWith("--")) throw new Error(`unexpected argument: ${arg}`);
    const name = arg.slice(2);
    const next = argv[i + 1];
    const value =
      next !== undefined && !next.startsWith("--") ? ((i += 1), next) : true;
    if (options[name] === undefined) options[name] = value;
    else options[name] = [].concat(options[name], value);
  }
  return options;
}

export function listOption(value) {
  if (value === undefined) return [];
  return [].concat(value).filter((v) => typeof v === "string");
}

export function portOption(value, fallback) {
  if (value === undefined) return fallback;
  const port = Number(value);
  if (!Number.isInteger(port) || port < 0 || port > 65535)
    throw new Error(`bad port: ${value}`);
  return port;
}
