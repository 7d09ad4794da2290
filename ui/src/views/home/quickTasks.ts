import type { TextKey } from "../../i18n";

/** A ready-made task of the start screen: its card texts and the prompt it puts into the draft. */
export interface QuickTask {
  id: "arch" | "bugs" | "tests";
  titleKey: TextKey;
  subtitleKey: TextKey;
  prompt: string;
}

export const QUICK_TASKS: readonly QuickTask[] = [
  {
    id: "arch",
    titleKey: "home.card.arch.title",
    subtitleKey: "home.card.arch.sub",
    prompt:
      "Проанализируй архитектуру активного проекта, выдели ключевые модули и предложи пошаговый план улучшений.",
  },
  {
    id: "bugs",
    titleKey: "home.card.bugs.title",
    subtitleKey: "home.card.bugs.sub",
    prompt:
      "Проведи инженерное ревью кода: найди потенциальные баги, гонки и ошибки обработки крайних случаев, предложи исправления.",
  },
  {
    id: "tests",
    titleKey: "home.card.tests.title",
    subtitleKey: "home.card.tests.sub",
    prompt:
      "Помоги покрыть ключевые модули юнит-тестами и предложи оптимизации производительности и времени сборки.",
  },
];
