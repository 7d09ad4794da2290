/**
 * The form methods of signing in, shared by the sign-in screen's direct form
 * and the sign-in dialog: tabs, fields, what the browser's own validation
 * refuses, and the gateway call of each tab.
 */
import type { SystemInfo } from "../../bridge";
import { pairDevice, registerAccount, signInWithPassword } from "../../gateway/accountApi";
import type { SignInResult } from "../../gateway/accountTypes";
import { dialogPairingIdentity, screenPairingIdentity } from "./deviceIdentity";

export type SignInTab = "login" | "register" | "pair";

/** The tabs in the order they stand in the strip. */
export const SIGN_IN_TABS: readonly SignInTab[] = ["login", "register", "pair"];

export interface SignInFields {
  name: string;
  email: string;
  password: string;
  code: string;
}

export const EMPTY_FIELDS: SignInFields = { name: "", email: "", password: "", code: "" };

/** The screen's form asks for at least this many password characters; the dialog asks for none. */
export const SCREEN_PASSWORD_MIN_LENGTH = 6;

// The browser's own rule for a valid e-mail field value.
const EMAIL_PATTERN =
  /^[a-zA-Z0-9.!#$%&'*+/=?^_`{|}~-]+@[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?(?:\.[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?)*$/;

/** Which form asks: the screen's direct form or the dialog. */
export type SignInForm = "screen" | "dialog";

/**
 * Whether the browser would let the form of the tab be sent: the fields the
 * tab requires are filled, the e-mail is an address and, on the screen, the
 * password is long enough. The form's inputs carry the same rules as
 * attributes, so the browser explains a refusal itself; this check keeps a
 * submit that bypasses the browser's validation from reaching the gateway.
 */
export function canSubmit(form: SignInForm, tab: SignInTab, fields: SignInFields): boolean {
  if (tab === "pair") return fields.code !== "";
  if (tab === "register" && fields.name === "") return false;
  const minLength = form === "screen" ? SCREEN_PASSWORD_MIN_LENGTH : 1;
  return EMAIL_PATTERN.test(fields.email.trim()) && fields.password.length >= minLength;
}

/**
 * Signs in by the tab's method with the gateway. The screen trims the pairing
 * code itself and names the device its own way; the dialog passes the code as
 * typed (the gateway client trims and upper-cases it) and uses the account
 * tab's device naming.
 */
export function submitSignIn(
  form: SignInForm,
  tab: SignInTab,
  fields: SignInFields,
  gatewayUrl: string,
  systemInfo: SystemInfo | null,
): Promise<SignInResult> {
  switch (tab) {
    case "login":
      return signInWithPassword(gatewayUrl, fields.email.trim(), fields.password);
    case "register":
      return registerAccount(gatewayUrl, fields.name.trim(), fields.email.trim(), fields.password);
    case "pair": {
      const identity =
        form === "screen" ? screenPairingIdentity(systemInfo) : dialogPairingIdentity(systemInfo);
      const code = form === "screen" ? fields.code.trim() : fields.code;
      return pairDevice(gatewayUrl, code, identity.deviceName, identity.platform);
    }
  }
}

/** The direction a new tab's form slides in from: the right when it stands further right. */
export function slideFrom(previous: SignInTab, next: SignInTab): "right" | "left" {
  return SIGN_IN_TABS.indexOf(next) > SIGN_IN_TABS.indexOf(previous) ? "right" : "left";
}
