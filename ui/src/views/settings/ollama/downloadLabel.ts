import type { Locale, TextKey } from "../../../i18n";
import type { PullProgress } from "../../../models/ollamaTypes";
import type { PullFigures } from "../../../models/pullRate";
import { pullFiguresText } from "./pullFiguresText";

type Translate = (key: TextKey) => string;

/**
 * The line under a running download, in the interface's language: the
 * percent with sizes, speed and time left while data arrives, else what the
 * runtime is doing.
 *
 * @example downloadLabel(progress68, figures, "ru", t) // "68% · 3,2 ГБ из 4,7 ГБ · 12 МБ/с · осталось 2 мин 5 с"
 */
export function downloadLabel(
  progress: PullProgress,
  figures: PullFigures | null | undefined,
  locale: Locale,
  t: Translate,
): string {
  if (figures) {
    const text = pullFiguresText(figures, locale, {
      sizes: t("ollama.pull.sizes"),
      speed: t("ollama.pull.speed"),
      left: t("ollama.pull.left"),
    });
    return progress.percent === undefined ? text : `${progress.percent}% · ${text}`;
  }
  const status = progress.status.trim().toLowerCase();
  if (status === "connecting") return t("ollama.pull.connecting");
  if (status.includes("verifying")) return t("ollama.pull.verifying");
  if (status.includes("writing") || status === "success") return t("ollama.pull.finishing");
  return t("ollama.pull.preparing");
}
