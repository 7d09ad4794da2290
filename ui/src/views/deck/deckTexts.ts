import { textGroup } from "../../i18n";

/** The Deck's texts, read in the current language. */
export const DECK_TEXT = textGroup("deck");

/** Ready-made prompts of an empty Deck conversation, in the current language. */
export function deckQuickPrompts(): readonly { title: string; prompt: string }[] {
  return [
    { title: DECK_TEXT.quick1Title, prompt: DECK_TEXT.quick1Prompt },
    { title: DECK_TEXT.quick2Title, prompt: DECK_TEXT.quick2Prompt },
    { title: DECK_TEXT.quick3Title, prompt: DECK_TEXT.quick3Prompt },
  ];
}
