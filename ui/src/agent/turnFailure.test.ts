// @vitest-environment node
import { describe, expect, it } from "vitest";
import { OllamaError, type OllamaErrorCode } from "../models/ollamaClient";
import { cloudFailureText, localFailureText } from "./turnFailure";

const ADDRESS = "http://127.0.0.1:11434";
const ollamaError = (code: OllamaErrorCode, message = "boom") =>
  new OllamaError(message, { code, ollamaTag: "qwen3:4b", baseUrl: ADDRESS });

describe("localFailureText", () => {
  it.each([
    [
      "model_not_found",
      "ru",
      "Модель «qwen3:4b» ещё не скачана в локальном Ollama.\n\nВыполните команду: ollama pull qwen3:4b\nИли откройте Настройки → «Локальный Ollama» и нажмите «Скачать» в 1 клик.",
    ],
    [
      "model_not_found",
      "en",
      'Model "qwen3:4b" is not installed in local Ollama yet.\n\nRun: ollama pull qwen3:4b\nOr open Settings → "Local Ollama" to download it in 1 click.',
    ],
    [
      "offline",
      "de",
      "Lokales Ollama ist unter http://127.0.0.1:11434 nicht erreichbar.\n\n1. Ollama installieren und starten (https://ollama.com/download)\n2. Modell laden: ollama pull qwen3:4b\n3. Oder Einstellungen → „Lokales Ollama“ öffnen, um den Status zu prüfen und Modelle mit 1 Klick zu laden.",
    ],
    [
      "offline",
      "en",
      'Local Ollama is not reachable at http://127.0.0.1:11434.\n\n1. Install & start Ollama from https://ollama.com/download\n2. Pull the model: ollama pull qwen3:4b\n3. Or open Settings → "Local Ollama" to check status and download models in 1 click.',
    ],
    [
      "http_error",
      "ru",
      "boom.\n\nПроверьте Ollama или выполните: ollama pull qwen3:4b (либо откройте Настройки → «Локальный Ollama»).",
    ],
    [
      "stream_error",
      "en",
      'boom.\n\nCheck Ollama or run: ollama pull qwen3:4b (or open Settings → "Local Ollama").',
    ],
  ] as const)("%s in %s", (code, locale, text) => {
    expect(localFailureText(ollamaError(code), "qwen3:4b", ADDRESS, locale)).toBe(text);
  });

  it("falls back to a fixed text for an error without a message", () => {
    expect(localFailureText(ollamaError("http_error", ""), "t", ADDRESS, "ru")).toMatch(
      /^Ошибка локального Ollama\.\n\n/,
    );
    expect(localFailureText(new TypeError(""), "t", ADDRESS, "en")).toMatch(
      /^Local Ollama error\.\n\n/,
    );
  });
});

describe("cloudFailureText", () => {
  it("shows the gateway's own text, else the connection hint", () => {
    expect(cloudFailureText(new Error("Ошибка шлюза (502)"))).toBe("Ошибка шлюза (502)");
    expect(cloudFailureText(new Error(""))).toBe(
      "Нет связи с сервером Zelvorant. Проверьте подключение к интернету или выберите локальную модель Ollama (0×).",
    );
    expect(cloudFailureText(undefined)).toBe(
      "Нет связи с сервером Zelvorant. Проверьте подключение к интернету или выберите локальную модель Ollama (0×).",
    );
  });
});
