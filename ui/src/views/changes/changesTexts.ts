import { textGroup } from "../../i18n";

/** The changes list's and dialog's texts, read in the current language. */
export const CHANGES_TEXT = textGroup("changes");
