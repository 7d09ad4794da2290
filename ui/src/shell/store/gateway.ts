import { checkGatewayHealth, fetchAccount, fetchManagedModels } from "../../gateway/accountApi";
import { writePreference } from "../preferences";
import { NOTICE_SIGNED_IN_AS, NOTICE_SIGNED_OUT } from "../shellTexts";
import { always, type Alive, type Patch, type StoreAccess } from "./storeAccess";

export type GatewayAccess = Pick<StoreAccess, "state" | "set" | "showNotice">;

/** The gateway's state (health, models, account) and signing in and out of it. */
export class GatewayActions {
  constructor(private readonly access: GatewayAccess) {}

  /** Health check, then model list and account, with the given address and token. */
  async refresh(url: string, token: string | null, alive: Alive = always): Promise<void> {
    const online = await checkGatewayHealth(url);
    if (!alive()) return;
    this.access.set({ gatewayOnline: online });
    if (!online) {
      if (!token) this.access.set({ authenticated: false, account: null });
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
      }
      patch.authenticated = result.authenticated;
      patch.account = result.authenticated ? result.account : null;
    }
    this.access.set(patch);
  }

  async completeSignIn(token: string, name?: string): Promise<void> {
    this.access.set({ token });
    writePreference("auth_token", token);
    await this.refresh(this.access.state().gatewayUrl, token);
    this.access.set({ authenticated: true, screen: "home" });
    if (name) this.access.showNotice(NOTICE_SIGNED_IN_AS + name);
  }

  completeSignOut(): void {
    this.access.set({ token: null, authenticated: false, account: null, screen: "home" });
    writePreference("auth_token", "");
    this.access.showNotice(NOTICE_SIGNED_OUT);
  }
}
