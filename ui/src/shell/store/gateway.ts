import { checkGatewayHealth, fetchAccount, fetchManagedModels } from "../../gateway/accountApi";
import { readAccountInfo, type AccountInfo } from "../../gateway/accountTypes";
import { writePreference } from "../preferences";
import { SHELL_TEXT } from "../shellTexts";
import { always, type Alive, type Patch, type StoreAccess } from "./storeAccess";

export type GatewayAccess = Pick<StoreAccess, "state" | "set" | "showNotice">;

/** Preference holding the last account the gateway confirmed, for working offline. */
export const CACHED_ACCOUNT_KEY = "cached_account";
/** Preference that remembers the choice to work without an account ("1"). */
export const LOCAL_MODE_KEY = "local_mode";

/** The remembered account of a preference value; null when there is none or it does not parse. */
export function accountFromCache(text: string | undefined): AccountInfo | null {
  if (!text) return null;
  try {
    return readAccountInfo(JSON.parse(text));
  } catch {
    return null;
  }
}

/** The gateway's state (health, models, account) and signing in and out of it. */
export class GatewayActions {
  /** What was last written as the cached account, so an unchanged account is not written again. */
  private cachedAccountText: string | null = null;

  constructor(private readonly access: GatewayAccess) {}

  /** Health check, then model list and account, with the given address and token. */
  async refresh(url: string, token: string | null, alive: Alive = always): Promise<void> {
    const online = await checkGatewayHealth(url);
    if (!alive()) return;
    this.access.set({ gatewayOnline: online });
    if (!online) {
      if (!token) {
        this.access.set({ authenticated: false, account: null, accountStale: false });
      } else if (token === this.access.state().token) {
        // The gateway being out of reach says nothing against the token: the
        // user keeps working (local models, the IDE) with the account as it
        // was last seen, marked as not current.
        this.access.set({ authenticated: true, accountStale: true });
      }
      return;
    }
    const [models, result] = await Promise.all([fetchManagedModels(url), fetchAccount(url, token)]);
    if (!alive()) return;
    writePreference("cached_models", JSON.stringify(models));
    const patch: Patch = { baseModels: models };
    // An answer about a token that has since been replaced (sign-in, sign-out)
    // says nothing about the current one.
    if ((token ?? null) === this.access.state().token) {
      if (result.tokenExpired) {
        patch.token = null;
        writePreference("auth_token", "");
        this.rememberAccount(null);
      }
      patch.authenticated = result.authenticated;
      patch.account = result.authenticated ? result.account : null;
      patch.accountStale = false;
      if (result.authenticated) this.rememberAccount(result.account);
    }
    this.access.set(patch);
  }

  async completeSignIn(token: string, name?: string): Promise<void> {
    this.access.set({ token, localMode: false });
    writePreference("auth_token", token);
    writePreference(LOCAL_MODE_KEY, "");
    await this.refresh(this.access.state().gatewayUrl, token);
    this.access.set({ authenticated: true, screen: "home" });
    if (name) this.access.showNotice(SHELL_TEXT.signedInAs + name);
  }

  completeSignOut(): void {
    this.access.set({
      token: null,
      authenticated: false,
      account: null,
      accountStale: false,
      localMode: false,
      screen: "home",
    });
    writePreference("auth_token", "");
    this.rememberAccount(null);
    this.access.showNotice(SHELL_TEXT.signedOut);
  }

  /** "Продолжить без входа": the shell with local models only, remembered until a sign-in. */
  continueWithoutAccount(): void {
    this.access.set({ localMode: true, screen: "home" });
    writePreference(LOCAL_MODE_KEY, "1");
  }

  private rememberAccount(account: AccountInfo | null): void {
    const text = account ? JSON.stringify(account) : "";
    if (text === this.cachedAccountText) return;
    this.cachedAccountText = text;
    writePreference(CACHED_ACCOUNT_KEY, text);
  }
}
