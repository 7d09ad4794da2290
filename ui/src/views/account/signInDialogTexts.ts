import { textGroup } from "../../i18n";

/**
 * The sign-in dialog's texts. Most are looked up in the locale table by key;
 * the rest live in a group of their own.
 */
export const DIALOG_TEXT_KEYS = {
  title: "auth.title",
  subtitle: "auth.subtitle",
  tabLogin: "auth.tabLogin",
  tabRegister: "auth.tabRegister",
  tabPair: "auth.tabPair",
  pairHint: "auth.pairHint",
  namePlaceholder: "auth.namePlaceholder",
  passwordPlaceholder: "auth.passwordPlaceholder",
  connecting: "auth.connecting",
  submitLogin: "auth.submitLogin",
  submitRegister: "auth.submitRegister",
  submitPair: "auth.submitPair",
  footerNote: "auth.footerNote",
} as const;

/** The dialog's own texts, read in the current language. */
export const DIALOG_FIXED_TEXT = textGroup("signInDialog");

/** Field examples that read the same in every language. */
export const DIALOG_PLACEHOLDERS = {
  emailPlaceholder: "Email",
  codePlaceholder: "ZV-482910",
} as const;
