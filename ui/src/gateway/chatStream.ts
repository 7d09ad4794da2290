import { fillText, translate } from "../i18n";
import { GatewayError, gatewayHeaders, normalizeGatewayUrl } from "./gatewayUrl";
import { readLines, StreamInterruptedError } from "./lineStream";
import { dataPayload, deltaContent, isRecord } from "./serverEvents";
import { IdleWatch, STREAM_IDLE_MS } from "./streamIdle";

export type ChatRole = "system" | "user" | "assistant";

export interface ChatTurnMessage {
  role: ChatRole;
  content: string;
}

/** The gateway's routing meta, kept whole as received and never validated. */
export type RouteMeta = Record<string, unknown> & {
  requested_model?: string;
  resolved_model?: string;
  resolved_label?: string;
  route_reason?: string;
  is_live_provider?: boolean;
  quota_units?: number;
};

export interface ChatStreamRequest {
  baseUrl: string | null | undefined;
  token?: string | null;
  model: string;
  messages: readonly ChatTurnMessage[];
  mode: string;
  reasoningEffort: string;
  signal?: AbortSignal;
  onMeta?: (meta: RouteMeta) => void;
  onDelta: (text: string) => void;
  /** How long the stream may deliver nothing before it fails; 90 seconds unless given. */
  idleMs?: number;
}

/**
 * A failed answer of the chat endpoint. `fromGateway` tells whether the text is
 * the gateway's own (an `error` member); otherwise it only names the status.
 */
export class ChatHttpError extends GatewayError {
  constructor(
    message: string,
    status: number,
    readonly fromGateway: boolean,
  ) {
    super(message, status);
    this.name = "ChatHttpError";
  }
}

/** The connection was lost while the reply was arriving; `cause` is the platform's error. */
export class StreamCutError extends Error {
  constructor(cause: unknown) {
    super(cause instanceof Error ? cause.message : String(cause), { cause });
    this.name = "StreamCutError";
  }
}

/** The error a non-2xx answer of the chat endpoint fails with. */
async function failure(response: Response): Promise<ChatHttpError> {
  let body: unknown;
  try {
    body = JSON.parse(await response.text()) as unknown;
  } catch {
    return new ChatHttpError(`HTTP ${response.status}`, response.status, false);
  }
  const error = isRecord(body) ? body["error"] : undefined;
  return typeof error === "string" && error !== ""
    ? new ChatHttpError(error, response.status, true)
    : new ChatHttpError(
        fillText(translate("gatewayError.http"), { status: response.status }),
        response.status,
        false,
      );
}

/**
 * Handles one line of the reply stream: a "data:" event may carry routing meta
 * (reported first) and a text fragment.
 */
export function chatEventHandler(
  onDelta: (text: string) => void,
  onMeta?: (meta: RouteMeta) => void,
): (line: string) => void {
  return (line) => {
    const event = dataPayload(line);
    if (!isRecord(event)) return;
    const meta = event["zelvorant"];
    if (meta && onMeta) onMeta(meta as RouteMeta);
    const text = deltaContent(event);
    if (text !== undefined) onDelta(text);
  };
}

/**
 * Reads a reply stream to its end. "[DONE]" does not stop the reading, and an
 * unterminated last line is dropped.
 */
export async function readChatStream(
  body: ReadableStream<Uint8Array>,
  onDelta: (text: string) => void,
  onMeta?: (meta: RouteMeta) => void,
  signal?: AbortSignal,
): Promise<void> {
  try {
    await readLines(body, chatEventHandler(onDelta, onMeta), "discard", signal);
  } catch (error) {
    throw error instanceof StreamInterruptedError ? new StreamCutError(error.reason) : error;
  }
}

/**
 * Streams one chat reply from the gateway. Resolves when the stream ends; fails
 * with an error whose message is the text to show, or with the abort error of
 * the signal.
 */
export async function streamChatCompletion(request: ChatStreamRequest): Promise<void> {
  const { token, model, messages, mode, reasoningEffort, signal, onMeta, onDelta } = request;
  const watch = new IdleWatch(signal, request.idleMs ?? STREAM_IDLE_MS);
  try {
    const response = await fetch(`${normalizeGatewayUrl(request.baseUrl)}/v1/chat/completions`, {
      method: "POST",
      headers: gatewayHeaders(token),
      body: JSON.stringify({
        model,
        messages: messages.map(({ role, content }) => ({ role, content })),
        stream: true,
        mode,
        reasoning_effort: reasoningEffort,
      }),
      signal: watch.signal,
    });
    if (!response.ok) {
      const error = await failure(response);
      signal?.throwIfAborted();
      throw error;
    }
    if (!response.body) throw new GatewayError(translate("gatewayError.noStream"), response.status);
    await readChatStream(watch.watch(response.body), onDelta, onMeta, watch.signal);
  } catch (error) {
    if (signal?.aborted) throw error;
    throw watch.explain(error);
  } finally {
    watch.dispose();
  }
}
