import { fillText, textGroup } from "../../i18n";

const ACCOUNT = textGroup("accountTab");

/** The account tab's texts, read in the current language. */
export const ACCOUNT_TEXT = {
  emailPlaceholder: "Email",
  codePlaceholder: "ZV-482910",
  get signedOut() {
    return ACCOUNT.signedOut;
  },
  get signInFailed() {
    return ACCOUNT.signInFailed;
  },
  welcome: (name: string) => fillText(ACCOUNT.welcome, { name }),
  registered: (name: string) => fillText(ACCOUNT.registered, { name }),
  paired: (name: string) => fillText(ACCOUNT.paired, { name }),
};

/** The limits tab's texts, read in the current language. */
export const LIMITS_TEXT = textGroup("limitsTab");

/** The devices tab's texts, read in the current language. */
export const DEVICES_TEXT = textGroup("devicesTab");
