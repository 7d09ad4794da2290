import { ChatHttpError, StreamCutError } from "../gateway/chatStream";
import { StreamIdleError } from "../gateway/streamIdle";
import { isLocale } from "../i18n/locales";
import { translate } from "../i18n/localeState";
import { fillText } from "../i18n/textGroup";
import { translateIn } from "../i18n/translate";
import type { TextKey } from "../i18n/table/ru";
import { OllamaError } from "../models/ollamaClient";

/** Where the local runtime can be downloaded, named in the "offline" help. */
export const OLLAMA_DOWNLOAD_URL = "https://ollama.com/download";

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : typeof error === "string" ? error : "";
}

/** A text of the locale table with its {name} places filled. */
function filled(key: TextKey, values: Record<string, string | number>): string {
  return translate(key).replace(/\{(\w+)\}/g, (place, name: string) =>
    name in values ? String(values[name]) : place,
  );
}

function silenceText(key: TextKey, error: StreamIdleError): string {
  return filled(key, { seconds: Math.max(1, Math.round(error.idleMs / 1000)) });
}

/** What the user can do about a status the gateway gave without a text of its own. */
function statusText(status: number): string {
  if (status === 401 || status === 403) return filled("turn.error.unauthorized", { status });
  if (status === 429) return filled("turn.error.rateLimited", { status });
  if (status >= 500) return filled("turn.error.gatewayDown", { status });
  return filled("turn.error.http", { status });
}

/**
 * The text a failed cloud turn shows, in the interface's language: the
 * gateway's own text when it sent one; otherwise what went wrong and what to
 * do about it (no connection, a connection lost mid-reply, a silent stream, a
 * bare HTTP status), never the platform's raw message.
 *
 * @example cloudFailureText(new Error("Лимит исчерпан")) // "Лимит исчерпан"
 */
export function cloudFailureText(error: unknown): string {
  if (error instanceof StreamIdleError) return silenceText("turn.error.idle", error);
  if (error instanceof StreamCutError) return translate("turn.error.cut");
  if (error instanceof ChatHttpError && !error.fromGateway) return statusText(error.status);
  // A request that could not be made at all (no network, refused, bad address).
  if (error instanceof TypeError) return translate("turn.error.offline");
  return messageOf(error) || translate("turn.error.offline");
}

/**
 * The text a failed local turn shows, by the runtime error's code, in the
 * interface's language.
 *
 * @example localFailureText(new Error("boom"), "qwen3:4b", "http://127.0.0.1:11434", "ru")
 * // "boom.\n\nПроверьте Ollama или выполните: ollama pull qwen3:4b (либо откройте Настройки → «Локальный Ollama»)."
 */
export function localFailureText(
  error: unknown,
  tag: string,
  address: string,
  locale: string,
): string {
  if (error instanceof StreamIdleError) return silenceText("turn.error.localIdle", error);
  const text = (key: TextKey, values: Record<string, string>) =>
    fillText(translateIn(isLocale(locale) ? locale : "ru", key), values);
  const code = error instanceof OllamaError ? error.code : null;
  if (code === "model_not_found") return text("localError.notFound", { tag });
  if (code === "offline")
    return text("localError.offline", { address, url: OLLAMA_DOWNLOAD_URL, tag });
  const message = messageOf(error) || text("localError.fallback", {});
  return text("localError.generic", { message, tag });
}
