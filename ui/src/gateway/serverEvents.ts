/**
 * The parsed JSON payload of one server-sent-event line, or undefined when the
 * line carries nothing: not a "data:" line, an empty payload, "[DONE]" (which
 * does not end the stream), or text that is not JSON.
 */
export function dataPayload(line: string): unknown {
  const trimmed = line.trim();
  if (!trimmed.startsWith("data:")) return undefined;
  const payload = trimmed.slice(5).trim();
  if (payload === "" || payload === "[DONE]") return undefined;
  try {
    return JSON.parse(payload) as unknown;
  } catch {
    return undefined;
  }
}

export function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** The non-empty `content` of the first choice's `delta`, if the event has one. */
export function deltaContent(event: unknown): string | undefined {
  if (!isRecord(event)) return undefined;
  const choices = event["choices"];
  if (!Array.isArray(choices)) return undefined;
  const first: unknown = choices[0];
  if (!isRecord(first)) return undefined;
  const delta = first["delta"];
  if (!isRecord(delta)) return undefined;
  const content = delta["content"];
  return typeof content === "string" && content.length > 0 ? content : undefined;
}
