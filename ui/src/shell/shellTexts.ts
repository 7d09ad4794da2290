import { textGroup } from "../i18n";

/** The shell's splash lines and notices, read in the current language. */
export const SHELL_TEXT = textGroup("shell");

/** Splash status lines and when each appears (ms after the splash shows). */
export function splashLines(): readonly { at: number; text: string }[] {
  return [
    { at: 0, text: SHELL_TEXT.splash1 },
    { at: 320, text: SHELL_TEXT.splash2 },
    { at: 640, text: SHELL_TEXT.splash3 },
  ];
}

export const PRODUCT_NAME = "Zelvorant";
