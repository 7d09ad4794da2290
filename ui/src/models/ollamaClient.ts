import { chatEventHandler, type ChatTurnMessage } from "../gateway/chatStream";
import { isAbortError, readLines, StreamInterruptedError } from "../gateway/lineStream";
import { isRecord } from "../gateway/serverEvents";
import { IdleWatch, STREAM_IDLE_MS } from "../gateway/streamIdle";
import { DEFAULT_OLLAMA_URL, normalizeOllamaUrl } from "./ollamaUrl";
import type { OllamaModelInfo, PullProgress } from "./ollamaTypes";
import { PullProgressTracker } from "./pullProgress";
import { fillText, textGroup, translate } from "../i18n";

const OLLAMA_ERROR = textGroup("ollamaError");

export const TAGS_TIMEOUT_MS = 3000;

export type OllamaErrorCode = "offline" | "http_error" | "stream_error" | "model_not_found";

/** A failed call to the local runtime; the message is the text for the user. */
export class OllamaError extends Error {
  readonly code: OllamaErrorCode;
  readonly status: number | undefined;
  readonly ollamaTag: string;
  readonly baseUrl: string;

  constructor(
    message: string,
    details: {
      code: OllamaErrorCode;
      status?: number | undefined;
      ollamaTag: string;
      baseUrl: string;
    },
  ) {
    super(message);
    this.name = "OllamaError";
    this.code = details.code;
    this.status = details.status;
    this.ollamaTag = details.ollamaTag;
    this.baseUrl = details.baseUrl;
  }
}

export interface OllamaListResult {
  online: boolean;
  models: OllamaModelInfo[];
  /** The models' names, in the same order. */
  tags: string[];
  /** Why the runtime counts as offline; only when it does. */
  error?: string;
}

function text(value: unknown): string | undefined {
  return typeof value === "string" ? value : undefined;
}

/** One `/api/tags` entry; null when it has no usable name. */
export function readOllamaModel(entry: unknown): OllamaModelInfo | null {
  if (!isRecord(entry)) return null;
  const ownName = text(entry["name"])?.trim();
  const name = ownName || (text(entry["model"])?.trim() ?? "");
  if (!name) return null;
  const info: OllamaModelInfo = { name };
  const model = text(entry["model"]);
  if (model !== undefined) info.model = model;
  const size = entry["size"];
  if (typeof size === "number" && Number.isFinite(size)) info.size = size;
  const modified = text(entry["modified_at"]);
  if (modified !== undefined) info.modified_at = modified;
  const details = entry["details"];
  if (isRecord(details)) {
    info.details = {};
    for (const key of ["parameter_size", "quantization_level", "family"] as const) {
      const value = text(details[key]);
      if (value !== undefined) info.details[key] = value;
    }
  }
  return info;
}

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : "";
}

/** The installed models of the runtime at `address`. Never fails: offline with a reason. */
export async function listOllamaModels(
  address: string = DEFAULT_OLLAMA_URL,
): Promise<OllamaListResult> {
  const controller = new AbortController();
  const timer = setTimeout(() => {
    controller.abort();
  }, TAGS_TIMEOUT_MS);
  let response: Response;
  try {
    response = await fetch(`${normalizeOllamaUrl(address)}/api/tags`, {
      signal: controller.signal,
    });
  } catch (error) {
    return {
      online: false,
      models: [],
      tags: [],
      error: messageOf(error) || translate("ollamaTab.unavailable"),
    };
  } finally {
    // The time-out covers the wait for the answer, not the reading of its body.
    clearTimeout(timer);
  }
  if (!response.ok) {
    response.body?.cancel().catch(() => undefined);
    return { online: false, models: [], tags: [], error: `HTTP ${response.status}` };
  }
  let body: unknown;
  try {
    body = JSON.parse(await response.text()) as unknown;
  } catch (error) {
    if (!(error instanceof SyntaxError)) {
      return {
        online: false,
        models: [],
        tags: [],
        error: messageOf(error) || translate("ollamaTab.unavailable"),
      };
    }
    body = {};
  }
  const entries = isRecord(body) && Array.isArray(body["models"]) ? body["models"] : [];
  const models = entries
    .map(readOllamaModel)
    .filter((model): model is OllamaModelInfo => model !== null);
  return { online: true, models, tags: models.map((model) => model.name) };
}

/** Sends a request; a network failure that is not an abort becomes an "offline" error. */
async function send(url: string, init: RequestInit, offline: () => OllamaError): Promise<Response> {
  try {
    return await fetch(url, init);
  } catch (error) {
    if (isAbortError(error, init.signal)) throw error;
    throw offline();
  }
}

/** Reads a body line by line; a lost connection becomes a "stream_error". */
async function readBody(
  body: ReadableStream<Uint8Array>,
  onLine: (line: string) => void,
  signal: AbortSignal | undefined,
  interrupted: () => Error,
): Promise<void> {
  try {
    await readLines(body, onLine, "deliver", signal);
  } catch (error) {
    throw error instanceof StreamInterruptedError ? interrupted() : error;
  }
}

/**
 * Downloads a model, reporting progress once per received line. Completes when
 * the server's stream ends; an `error` line fails the download at once.
 */
export async function pullOllamaModel(
  address: string,
  tag: string,
  onProgress: (progress: PullProgress) => void,
  signal?: AbortSignal,
): Promise<void> {
  const baseUrl = normalizeOllamaUrl(address);
  const fail = (message: string, code: OllamaErrorCode, status?: number) =>
    new OllamaError(message, { code, status, ollamaTag: tag, baseUrl });
  const response = await send(
    `${baseUrl}/api/pull`,
    {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ name: tag, stream: true }),
      signal: signal ?? null,
    },
    () => fail(fillText(OLLAMA_ERROR.connectFailed, { address: baseUrl }), "offline"),
  );
  if (!response.ok) {
    let detail: string;
    try {
      detail = await response.text();
    } catch {
      detail = `HTTP ${response.status}`;
    }
    signal?.throwIfAborted();
    throw fail(fillText(OLLAMA_ERROR.pullFailed, { tag, detail }), "http_error", response.status);
  }
  if (!response.body) {
    throw fail(OLLAMA_ERROR.pullNoStream, "stream_error", response.status);
  }
  await readPullStream(
    response.body,
    onProgress,
    (text) => fail(text || fillText(OLLAMA_ERROR.pullFailedShort, { tag }), "http_error"),
    signal,
    () => fail(OLLAMA_ERROR.pullCut, "stream_error"),
  );
}

/**
 * Reads a download's newline-delimited JSON to its end, reporting one progress
 * per line; blank and malformed lines are skipped, an unterminated last line is
 * still handled, and a line with an `error` member fails at once.
 */
export async function readPullStream(
  body: ReadableStream<Uint8Array>,
  onProgress: (progress: PullProgress) => void,
  errorLine: (text: string) => Error,
  signal?: AbortSignal,
  interrupted: () => Error = () => new Error(OLLAMA_ERROR.pullCut),
): Promise<void> {
  const tracker = new PullProgressTracker();
  await readBody(
    body,
    (line) => {
      const trimmed = line.trim();
      if (!trimmed) return;
      let parsed: unknown;
      try {
        parsed = JSON.parse(trimmed) as unknown;
      } catch {
        return;
      }
      if (!isRecord(parsed)) return;
      if ("error" in parsed) {
        const error = parsed["error"];
        throw errorLine(typeof error === "string" ? error : "");
      }
      onProgress(tracker.report(parsed));
    },
    signal,
    interrupted,
  );
}

/** The error text of a failed chat answer, from a JSON body or the raw text. */
async function chatFailureText(response: Response): Promise<string> {
  let raw: string;
  try {
    raw = await response.text();
  } catch {
    return "";
  }
  let body: unknown;
  try {
    body = JSON.parse(raw) as unknown;
  } catch {
    return raw;
  }
  if (!isRecord(body)) return "";
  const error = body["error"];
  if (isRecord(error) && typeof error["message"] === "string") return error["message"];
  if (typeof error === "string") return error;
  return typeof body["message"] === "string" ? body["message"] : "";
}

const MISSING_MODEL_HINTS = ["not found", "try pulling", "pull it first"];

/**
 * Streams one chat reply from the local runtime through its OpenAI-style
 * endpoint; an unterminated last line is still delivered. A runtime that sends
 * nothing for `idleMs` (90 seconds unless given) fails with a StreamIdleError.
 */
export async function streamOllamaChat(
  address: string,
  tag: string,
  messages: readonly ChatTurnMessage[],
  onFragment: (text: string) => void,
  signal?: AbortSignal,
  idleMs: number = STREAM_IDLE_MS,
): Promise<void> {
  const watch = new IdleWatch(signal, idleMs);
  try {
    await streamWatchedOllamaChat(address, tag, messages, onFragment, signal, watch);
  } catch (error) {
    if (signal?.aborted) throw error;
    throw watch.explain(error);
  } finally {
    watch.dispose();
  }
}

async function streamWatchedOllamaChat(
  address: string,
  tag: string,
  messages: readonly ChatTurnMessage[],
  onFragment: (text: string) => void,
  signal: AbortSignal | undefined,
  watch: IdleWatch,
): Promise<void> {
  const baseUrl = normalizeOllamaUrl(address);
  const fail = (message: string, code: OllamaErrorCode, status?: number) =>
    new OllamaError(message, { code, status, ollamaTag: tag, baseUrl });
  const response = await send(
    `${baseUrl}/v1/chat/completions`,
    {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({
        model: tag,
        messages: messages.map(({ role, content }) => ({ role, content })),
        stream: true,
      }),
      signal: watch.signal,
    },
    () => fail(fillText(OLLAMA_ERROR.notReachable, { address: baseUrl }), "offline"),
  );
  if (!response.ok) {
    const detail = await chatFailureText(response);
    signal?.throwIfAborted();
    const lower = detail.toLowerCase();
    const missing =
      response.status === 404 || MISSING_MODEL_HINTS.some((hint) => lower.includes(hint));
    throw fail(
      detail.trim() ? detail : fillText(OLLAMA_ERROR.http, { status: response.status }),
      missing ? "model_not_found" : "http_error",
      response.status,
    );
  }
  if (!response.body) throw fail(OLLAMA_ERROR.replyNoStream, "stream_error", response.status);
  await readBody(watch.watch(response.body), chatEventHandler(onFragment), watch.signal, () =>
    fail(OLLAMA_ERROR.replyCut, "stream_error"),
  );
}

/**
 * Removes an installed model from the runtime. Fails with an {@link OllamaError}
 * whose message is the text for the user: offline, not found (404), or the
 * runtime's own error text.
 */
export async function deleteOllamaModel(address: string, tag: string): Promise<void> {
  const baseUrl = normalizeOllamaUrl(address);
  const fail = (message: string, code: OllamaErrorCode, status?: number) =>
    new OllamaError(message, { code, status, ollamaTag: tag, baseUrl });
  const response = await send(
    `${baseUrl}/api/delete`,
    {
      method: "DELETE",
      headers: { "Content-Type": "application/json" },
      // "model" is the current member's name; older runtimes read "name".
      body: JSON.stringify({ model: tag, name: tag }),
    },
    () => fail(fillText(OLLAMA_ERROR.connectFailed, { address: baseUrl }), "offline"),
  );
  if (response.ok) {
    response.body?.cancel().catch(() => undefined);
    return;
  }
  if (response.status === 404) {
    response.body?.cancel().catch(() => undefined);
    throw fail(fillText(OLLAMA_ERROR.notFound, { tag }), "model_not_found", 404);
  }
  const detail = (await chatFailureText(response)).trim();
  throw fail(
    detail || fillText(OLLAMA_ERROR.http, { status: response.status }),
    "http_error",
    response.status,
  );
}
