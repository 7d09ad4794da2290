import { LogOut } from "lucide-react";

import { signOutRemote } from "../../gateway/accountApi";
import { useI18n } from "../../i18n";
import { StaleAccountNote } from "./StaleAccountNote";
import { accountInitial } from "../deck/accountSummary";
import { AccountForm } from "./AccountForm";
import { planChip } from "./accountFigures";
import { useAccountTabs } from "./accountTabsState";
import { ACCOUNT_TEXT } from "./accountTexts";
import type { SettingsTabProps } from "./settingsTypes";
import "../account/signIn.css";
import "./accountTabs.css";

/** The account tab: who is signed in and signing out, or the sign-in forms. */
export function AccountTab(props: SettingsTabProps) {
  const { t } = useI18n();
  const tabs = useAccountTabs(props.accountTabs);
  const { account, authenticated } = props;

  const signOut = () => {
    // The request leaves with the token before this device forgets it; its
    // outcome does not matter, and a gateway that never answers must not keep
    // the user signed in, so it is not waited for.
    void signOutRemote(props.gatewayUrl, props.token);
    props.completeSignOut();
    props.showMessage("ok", ACCOUNT_TEXT.signedOut);
  };

  return (
    <div className="zv-settings__tab" data-testid="settings-account">
      <h1 className="zv-settings__heading">{t("settings.tab.account")}</h1>
      <p className="zv-settings__lead">{t("settings.account.desc")}</p>
      {authenticated && account && props.accountStale && <StaleAccountNote />}
      {authenticated && account ? (
        <div className="zv-settings__card zv-settings__row" data-testid="account-card">
          <div className="zv-avatar" aria-hidden="true" data-user-content="">
            {accountInitial(account.name)}
          </div>
          <div className="zv-settings__row-text">
            <div className="zv-settings__card-title">{account.name}</div>
            <div className="zv-settings__card-desc">{account.email}</div>
            <span className="zv-plan-chip" data-testid="account-plan">
              {planChip(t("settings.account.plan"), account)}
            </span>
          </div>
          <button type="button" className="zv-button" disabled={tabs.busy} onClick={signOut}>
            <LogOut size={15} aria-hidden="true" />
            {t("settings.account.logout")}
          </button>
        </div>
      ) : (
        <AccountForm {...props} tabs={tabs} />
      )}
    </div>
  );
}
