// The test core's answer to a conversation read page by page from its end,
// kept to the native store's rules (the shared table of calls checks both).
import type { LocalMessageRecord, MessagePage } from "../bridge";

/** The most messages one page holds, as in the core. */
const MAX_MESSAGE_PAGE = 1000;

/**
 * The `limit` messages of a session just before `before` (the newest when
 * null), oldest first. Messages of the same time keep their storing order,
 * which is the order of the map.
 */
export function answerMessagePage(
  messages: ReadonlyMap<string, LocalMessageRecord>,
  sessionId: string,
  before: string | null,
  limit: number,
): Promise<MessagePage> {
  if (!Number.isInteger(limit) || limit < 1 || limit > MAX_MESSAGE_PAGE)
    return Promise.reject(`Недопустимый размер страницы: ${limit}`);
  // Array.prototype.sort is stable, so equal times stay in storing order.
  const ordered = [...messages.values()]
    .filter((message) => message.session_id === sessionId)
    .sort((a, b) => a.created_at - b.created_at);
  let end = ordered.length;
  if (before !== null) {
    end = ordered.findIndex((message) => message.id === before);
    if (end === -1) return Promise.reject(`Сообщение не найдено: ${before}`);
  }
  const start = Math.max(0, end - limit);
  return Promise.resolve({
    // The core answers every optional field, null when unset.
    messages: ordered.slice(start, end).map((message) => ({
      ...message,
      model_id: message.model_id ?? null,
      reasoning_effort: message.reasoning_effort ?? null,
      route_meta_json: message.route_meta_json ?? null,
      error: message.error ?? null,
    })),
    has_older: start > 0,
  });
}
