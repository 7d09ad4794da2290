import { CloudOff } from "lucide-react";

import { useI18n } from "../../i18n";

/** Says that the account and limits shown are the last ones seen, not current ones. */
export function StaleAccountNote() {
  const { t } = useI18n();
  return (
    <p className="zv-settings__stale" role="status" data-testid="account-stale">
      <CloudOff size={14} aria-hidden="true" />
      {t("account.stale")}
    </p>
  );
}
