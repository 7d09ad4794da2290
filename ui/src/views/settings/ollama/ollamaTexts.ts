import { textGroup } from "../../../i18n";

/** The local-model tab's texts, read in the current language. */
export const OLLAMA_TEXT = textGroup("ollamaTab");

/** The four quick-start steps (the first one's line is the download link). */
export function quickStartSteps(): readonly { title: string; line: string }[] {
  return [
    { title: OLLAMA_TEXT.step1Title, line: "" },
    { title: OLLAMA_TEXT.step2Title, line: OLLAMA_TEXT.step2Line },
    { title: OLLAMA_TEXT.step3Title, line: OLLAMA_TEXT.step3Line },
    { title: OLLAMA_TEXT.step4Title, line: OLLAMA_TEXT.step4Line },
  ];
}
