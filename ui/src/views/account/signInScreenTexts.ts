import { textGroup } from "../../i18n";

/** The sign-in screen's texts, read in the current language. */
export const SCREEN_TEXT = textGroup("signIn");

/** Names and examples that read the same in every language. */
export const SCREEN_NAMES = {
  productName: "Zelvorant",
  codePlaceholder: "ZV-482910",
} as const;

/** The name greeted when a sign-in brings none. */
export const DEFAULT_GREETING_NAME = "Zelvorant";
