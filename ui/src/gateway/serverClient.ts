/**
 * The client of an OpenAI-compatible model server: its models list and its
 * streamed chat completions, read through the same line splitting, fragment
 * handling and silence watch as the gateway's and the local runtime's.
 */
import type { ChatTurnMessage } from "./chatStream";
import { readLines, StreamInterruptedError } from "./lineStream";
import { dataPayload, deltaContent, isRecord } from "./serverEvents";
import type { ServerFetch } from "./serverTransport";
import { IdleWatch, STREAM_IDLE_MS } from "./streamIdle";

/** Where a server is and which secret preference holds its key. */
export interface ServerEndpoint {
  baseUrl: string;
  keyName: string | null;
}

/** The server could not be reached at all (refused, no route, bad name, TLS). */
export class ServerUnreachableError extends Error {
  constructor(cause: unknown) {
    super(cause instanceof Error ? cause.message : String(cause), { cause });
    this.name = "ServerUnreachableError";
  }
}

/** The server answered with an error status, or sent an error inside the stream. */
export class ServerHttpError extends Error {
  constructor(
    readonly status: number,
    /** The server's own text, when it gave one. */
    readonly serverMessage: string | null,
    /** The server's error code ("model_not_found"), when it gave one. */
    readonly code: string | null,
  ) {
    super(serverMessage ?? `HTTP ${status}`);
    this.name = "ServerHttpError";
  }
}

/** The models list came in a shape that is not the API's. */
export class ServerAnswerError extends Error {
  constructor() {
    super("Not a models list");
    this.name = "ServerAnswerError";
  }
}

/** The connection was lost while the reply was arriving. */
export class ServerStreamCutError extends Error {
  constructor(cause: unknown) {
    super(cause instanceof Error ? cause.message : String(cause), { cause });
    this.name = "ServerStreamCutError";
  }
}

/** A server's message is shown to the user; longer ones are cut here. */
export const SERVER_MESSAGE_LIMIT = 300;

function text(value: unknown): string | null {
  return typeof value === "string" && value.trim() !== "" ? value.trim() : null;
}

/**
 * The message and code of an error body in the forms servers use:
 * {"error": {"message", "code"}}, {"error": "…"}, {"message": "…"} or
 * {"detail": "…"}; plain text is taken as it is.
 */
export function errorDetails(body: string): { message: string | null; code: string | null } {
  let value: unknown;
  try {
    value = JSON.parse(body);
  } catch {
    const plain = text(body);
    return { message: plain && !plain.startsWith("<") ? cut(plain) : null, code: null };
  }
  if (!isRecord(value)) return { message: null, code: null };
  const error = value["error"];
  const inner = isRecord(error) ? error : null;
  const message =
    text(inner?.["message"]) ?? text(error) ?? text(value["message"]) ?? text(value["detail"]);
  const code = text(inner?.["code"]) ?? text(value["code"]);
  return { message: message === null ? null : cut(message), code };
}

function cut(message: string): string {
  const characters = Array.from(message);
  return characters.length > SERVER_MESSAGE_LIMIT
    ? `${characters.slice(0, SERVER_MESSAGE_LIMIT).join("")}…`
    : message;
}

async function failure(response: Response): Promise<ServerHttpError> {
  let body = "";
  try {
    body = await response.text();
  } catch {
    // The status alone still tells what went wrong.
  }
  const { message, code } = errorDetails(body);
  return new ServerHttpError(response.status, message, code);
}

async function request(
  fetcher: ServerFetch,
  url: string,
  init: Parameters<ServerFetch>[1],
): Promise<Response> {
  try {
    return await fetcher(url, init);
  } catch (error) {
    if (init.signal?.aborted) throw error;
    throw error instanceof TypeError ? new ServerUnreachableError(error) : error;
  }
}

/** How long the models list may take. */
export const MODELS_LIST_TIMEOUT_MS = 15_000;

/**
 * The ids of the server's models (`GET /v1/models`), in its order, each once.
 * Fails with one of the errors above, or a StreamIdleError after 15 s.
 */
export async function listServerModels(
  endpoint: ServerEndpoint,
  fetcher: ServerFetch,
  signal?: AbortSignal,
  timeoutMs: number = MODELS_LIST_TIMEOUT_MS,
): Promise<string[]> {
  const watch = new IdleWatch(signal, timeoutMs);
  try {
    const response = await request(fetcher, `${endpoint.baseUrl}/v1/models`, {
      method: "GET",
      keyName: endpoint.keyName,
      signal: watch.signal,
    });
    if (!response.ok) throw await failure(response);
    let value: unknown;
    try {
      value = JSON.parse(await response.text());
    } catch {
      throw new ServerAnswerError();
    }
    const data = isRecord(value) ? value["data"] : undefined;
    if (!Array.isArray(data)) throw new ServerAnswerError();
    const ids: string[] = [];
    for (const entry of data) {
      const id = isRecord(entry) ? text(entry["id"]) : null;
      if (id !== null && !ids.includes(id)) ids.push(id);
    }
    return ids;
  } catch (error) {
    if (signal?.aborted) throw error;
    throw watch.explain(error);
  } finally {
    watch.dispose();
  }
}

export interface ServerChatRequest {
  endpoint: ServerEndpoint;
  model: string;
  messages: readonly ChatTurnMessage[];
  fetcher: ServerFetch;
  onDelta: (text: string) => void;
  signal?: AbortSignal | undefined;
  /** How long the stream may deliver nothing before it fails; 90 seconds unless given. */
  idleMs?: number | undefined;
}

/** Handles one line of the reply stream: a fragment, or an error the server sent mid-stream. */
function serverEventHandler(onDelta: (text: string) => void): (line: string) => void {
  return (line) => {
    const event = dataPayload(line);
    if (!isRecord(event)) return;
    if (event["error"] !== undefined && event["error"] !== null) {
      const { message, code } = errorDetails(JSON.stringify(event));
      throw new ServerHttpError(200, message, code);
    }
    const fragment = deltaContent(event);
    if (fragment !== undefined) onDelta(fragment);
  };
}

/**
 * Streams one reply (`POST /v1/chat/completions`, `stream: true`). Resolves
 * when the stream ends; fails with one of the errors above, a StreamIdleError,
 * or the abort error of the signal.
 */
export async function streamServerChat(request_: ServerChatRequest): Promise<void> {
  const { endpoint, model, messages, fetcher, onDelta, signal } = request_;
  const watch = new IdleWatch(signal, request_.idleMs ?? STREAM_IDLE_MS);
  try {
    const response = await request(fetcher, `${endpoint.baseUrl}/v1/chat/completions`, {
      method: "POST",
      keyName: endpoint.keyName,
      body: JSON.stringify({
        model,
        messages: messages.map(({ role, content }) => ({ role, content })),
        stream: true,
      }),
      signal: watch.signal,
    });
    if (!response.ok) {
      const error = await failure(response);
      signal?.throwIfAborted();
      throw error;
    }
    if (!response.body) throw new ServerStreamCutError("no body");
    try {
      await readLines(
        watch.watch(response.body),
        serverEventHandler(onDelta),
        "discard",
        watch.signal,
      );
    } catch (error) {
      throw error instanceof StreamInterruptedError
        ? new ServerStreamCutError(error.reason)
        : error;
    }
  } catch (error) {
    if (signal?.aborted) throw error;
    throw watch.explain(error);
  } finally {
    watch.dispose();
  }
}
