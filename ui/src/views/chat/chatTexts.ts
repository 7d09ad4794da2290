import { textGroup } from "../../i18n";

/**
 * The chat views' texts (the composer's buttons and pickers, the code blocks,
 * the IDE chat panel), read in the current language.
 */
export const CHAT_TEXT = textGroup("chatView", {
  freeChip: "0×",
  assistantFallback: "Zelvorant",
  codeFallback: "code",
});

/** How long a code block's confirmations stay, in milliseconds. */
export const APPLIED_CONFIRM_MS = 1800;
export const COPIED_CONFIRM_MS = 1600;
