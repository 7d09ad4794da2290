import { GatewayError, gatewayHeaders, normalizeGatewayUrl } from "./gatewayUrl";
import { readLines, StreamInterruptedError } from "./lineStream";
import { dataPayload, deltaContent, isRecord } from "./serverEvents";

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
}

/** The text a non-2xx answer of the chat endpoint fails with. */
async function failureText(response: Response): Promise<string> {
  let body: unknown;
  try {
    body = JSON.parse(await response.text()) as unknown;
  } catch {
    return `HTTP ${response.status}`;
  }
  const error = isRecord(body) ? body["error"] : undefined;
  return typeof error === "string" && error !== "" ? error : `Ошибка шлюза (${response.status})`;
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
    // A connection lost mid-reply fails with the platform's own error.
    throw error instanceof StreamInterruptedError ? error.reason : error;
  }
}

/**
 * Streams one chat reply from the gateway. Resolves when the stream ends; fails
 * with an error whose message is the text to show, or with the abort error of
 * the signal.
 */
export async function streamChatCompletion(request: ChatStreamRequest): Promise<void> {
  const { token, model, messages, mode, reasoningEffort, signal, onMeta, onDelta } = request;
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
    signal: signal ?? null,
  });
  if (!response.ok) {
    const text = await failureText(response);
    signal?.throwIfAborted();
    throw new GatewayError(text, response.status);
  }
  if (!response.body) throw new GatewayError("Поток ответа недоступен", response.status);
  await readChatStream(response.body, onDelta, onMeta, signal);
}
