import type { TextKey } from "../../i18n";

/** A ready-made task of the start screen: its card texts and the prompt it puts into the draft. */
export interface QuickTask {
  id: "arch" | "bugs" | "tests";
  titleKey: TextKey;
  subtitleKey: TextKey;
  promptKey: TextKey;
}

export const QUICK_TASKS: readonly QuickTask[] = [
  {
    id: "arch",
    titleKey: "home.card.arch.title",
    subtitleKey: "home.card.arch.sub",
    promptKey: "start.promptArch",
  },
  {
    id: "bugs",
    titleKey: "home.card.bugs.title",
    subtitleKey: "home.card.bugs.sub",
    promptKey: "start.promptBugs",
  },
  {
    id: "tests",
    titleKey: "home.card.tests.title",
    subtitleKey: "home.card.tests.sub",
    promptKey: "start.promptTests",
  },
];
