import { useEffect, useState, type FormEvent } from "react";

import { checkedGatewayAddress, probeGatewayHealth } from "../../gateway/gatewayProbe";
import { DEFAULT_GATEWAY_URL } from "../../gateway/gatewayUrl";
import { useI18n } from "../../i18n";
import type { SettingsTabProps } from "./settingsTypes";

type Props = Pick<SettingsTabProps, "gatewayUrl" | "showMessage"> & {
  setGatewayUrl: SettingsTabProps["setGatewayUrl"] | undefined;
};

/**
 * "Адрес шлюза": the address the studio uses, a check that shows what the
 * gateway's health check answers, and saving another address.
 */
export function GatewayAddressCard({ gatewayUrl, setGatewayUrl, showMessage }: Props) {
  const { t } = useI18n();
  const [text, setText] = useState(gatewayUrl);
  const [checking, setChecking] = useState(false);
  // The field follows the address in use when that changes elsewhere.
  useEffect(() => {
    setText(gatewayUrl);
  }, [gatewayUrl]);

  /** The address to use: the typed one checked, the default for an empty field; null when invalid. */
  const typedAddress = (): string | null =>
    text.trim() === "" ? DEFAULT_GATEWAY_URL : checkedGatewayAddress(text);

  const check = async () => {
    const address = typedAddress();
    if (address === null) {
      showMessage("err", t("gateway.settings.invalid"));
      return;
    }
    setChecking(true);
    try {
      const probe = await probeGatewayHealth(address);
      const answer = [probe.status === null ? "" : `HTTP ${probe.status}`, probe.detail]
        .filter(Boolean)
        .join(" · ");
      const head = probe.ok ? t("gateway.settings.answered") : t("gateway.settings.noAnswer");
      showMessage(probe.ok ? "ok" : "err", answer ? `${head}: ${answer}` : head);
    } finally {
      setChecking(false);
    }
  };

  const save = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    const address = typedAddress();
    if (address === null) {
      showMessage("err", t("gateway.settings.invalid"));
      return;
    }
    setGatewayUrl?.(text.trim() === "" ? "" : address);
    showMessage("ok", t("gateway.settings.saved"));
  };

  return (
    <form className="zv-settings__card zv-gateway-card" onSubmit={save} data-testid="gateway-card">
      <label className="zv-settings__card-title" htmlFor="zv-gateway-address">
        {t("gateway.settings.title")}
      </label>
      <div className="zv-settings__card-desc">{t("gateway.settings.desc")}</div>
      <div className="zv-gateway-card__row">
        <input
          id="zv-gateway-address"
          className="zv-gateway-card__input"
          value={text}
          spellCheck={false}
          autoComplete="off"
          placeholder={DEFAULT_GATEWAY_URL}
          data-testid="gateway-address"
          onChange={(event) => {
            setText(event.target.value);
          }}
        />
        <button
          type="button"
          className="zv-button"
          disabled={checking}
          data-testid="gateway-check"
          onClick={() => void check()}
        >
          {t("gateway.settings.check")}
        </button>
        <button type="submit" className="zv-button zv-button--primary" data-testid="gateway-save">
          {t("gateway.settings.save")}
        </button>
      </div>
    </form>
  );
}
