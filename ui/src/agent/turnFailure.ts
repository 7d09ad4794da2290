import { OllamaError } from "../models/ollamaClient";

/** Where the local runtime can be downloaded, named in the "offline" help. */
export const OLLAMA_DOWNLOAD_URL = "https://ollama.com/download";

export const CLOUD_FAILURE_FALLBACK =
  "Нет связи с сервером Zelvorant. Проверьте подключение к интернету или выберите локальную модель Ollama (0×).";

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : typeof error === "string" ? error : "";
}

/**
 * The text a failed cloud turn shows: the error's own message (the gateway's
 * texts), or the fixed connection hint when it has none.
 *
 * @example cloudFailureText(new Error("Лимит исчерпан")) // "Лимит исчерпан"
 */
export function cloudFailureText(error: unknown): string {
  return messageOf(error) || CLOUD_FAILURE_FALLBACK;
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
