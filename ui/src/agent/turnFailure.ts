import { ChatHttpError, StreamCutError } from "../gateway/chatStream";
import { StreamIdleError } from "../gateway/streamIdle";
import { translate } from "../i18n/localeState";
import type { TextKey } from "../i18n/table/ru";
import { OllamaError } from "../models/ollamaClient";

/** Where the local runtime can be downloaded, named in the "offline" help. */
export const OLLAMA_DOWNLOAD_URL = "https://ollama.com/download";

export const CLOUD_FAILURE_FALLBACK =
  "Нет связи с сервером Zelvorant. Проверьте подключение к интернету или выберите локальную модель Ollama (0×).";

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
 * The text a failed local turn shows, by the runtime error's code; English for
 * an English interface, Russian for every other language.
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
  const english = locale === "en";
  const code = error instanceof OllamaError ? error.code : null;
  if (code === "model_not_found") {
    return (
      english
        ? [
            `Model "${tag}" is not installed in local Ollama yet.`,
            "",
            `Run: ollama pull ${tag}`,
            'Or open Settings → "Local Ollama" to download it in 1 click.',
          ]
        : [
            `Модель «${tag}» ещё не скачана в локальном Ollama.`,
            "",
            `Выполните команду: ollama pull ${tag}`,
            "Или откройте Настройки → «Локальный Ollama» и нажмите «Скачать» в 1 клик.",
          ]
    ).join("\n");
  }
  if (code === "offline") {
    return (
      english
        ? [
            `Local Ollama is not reachable at ${address}.`,
            "",
            `1. Install & start Ollama from ${OLLAMA_DOWNLOAD_URL}`,
            `2. Pull the model: ollama pull ${tag}`,
            '3. Or open Settings → "Local Ollama" to check status and download models in 1 click.',
          ]
        : [
            `Локальный Ollama не отвечает по адресу ${address}.`,
            "",
            `1. Установите и запустите Ollama (${OLLAMA_DOWNLOAD_URL})`,
            `2. Скачайте модель: ollama pull ${tag}`,
            "3. Или откройте Настройки → «Локальный Ollama» для проверки и загрузки в 1 клик.",
          ]
    ).join("\n");
  }
  const message = messageOf(error) || (english ? "Local Ollama error" : "Ошибка локального Ollama");
  return english
    ? `${message}.\n\nCheck Ollama or run: ollama pull ${tag} (or open Settings → "Local Ollama").`
    : `${message}.\n\nПроверьте Ollama или выполните: ollama pull ${tag} (либо откройте Настройки → «Локальный Ollama»).`;
}
