import { Check, Copy, KeyRound, MonitorSmartphone, Unlink } from "lucide-react";
import { useEffect } from "react";

import { createPairCode, listDevices, removeDevice } from "../../gateway/accountApi";
import type { DeviceInfo } from "../../gateway/accountTypes";
import { useI18n } from "../../i18n";
import { errorText } from "../account/errorText";
import { shownDevices } from "./accountFigures";
import { useAccountTabs } from "./accountTabsState";
import { DEVICES_TEXT } from "./accountTexts";
import type { SettingsTabProps } from "./settingsTypes";
import "../account/signIn.css";
import "./accountTabs.css";

/** The devices tab: a one-time pairing code, and the connected devices with removal. */
export function DevicesTab(props: SettingsTabProps) {
  const { t } = useI18n();
  const { gatewayUrl, token, authenticated, account, showMessage } = props;
  const tabs = useAccountTabs(props.accountTabs);
  const { busy, setBusy, pairCode, setPairCode, copied, markCopied, setDevices } = tabs;

  // Entering the tab signed in loads the list; a failure leaves it as it was.
  useEffect(() => {
    if (!token || !authenticated) return;
    listDevices(gatewayUrl, token).then(setDevices, () => undefined);
  }, [gatewayUrl, token, authenticated, setDevices]);

  const createCode = async () => {
    if (!token || !authenticated) {
      showMessage("err", DEVICES_TEXT.signInFirst);
      return;
    }
    setBusy(true);
    try {
      setPairCode(await createPairCode(gatewayUrl, token));
      setDevices(await listDevices(gatewayUrl, token));
    } catch (failure) {
      showMessage("err", errorText(failure, DEVICES_TEXT.createFailed));
    } finally {
      setBusy(false);
    }
  };

  const copyCode = (code: string) => {
    // Without a clipboard, or without the permission, nothing is copied and nothing is said.
    const clipboard = navigator.clipboard as Clipboard | undefined;
    clipboard?.writeText(code).then(markCopied, () => undefined);
  };

  const disconnect = async (device: DeviceInfo) => {
    if (!token) return;
    try {
      await removeDevice(gatewayUrl, token, device.id);
      tabs.dropDevice(device.id);
      showMessage("ok", DEVICES_TEXT.removed);
    } catch (failure) {
      showMessage("err", errorText(failure, DEVICES_TEXT.removeFailed));
    }
  };

  const devices = shownDevices(tabs.devices, account, tabs.removedIds);

  return (
    <div className="zv-settings__tab" data-testid="settings-devices">
      <h1 className="zv-settings__heading">{t("settings.tab.devices")}</h1>
      <p className="zv-settings__lead">{t("settings.devices.desc")}</p>

      <div className="zv-settings__card zv-settings__row">
        <div className="zv-settings__row-text">
          <div className="zv-settings__card-title">{t("settings.devices.quickPair")}</div>
          <div className="zv-settings__card-desc">{t("settings.devices.pairTtl")}</div>
        </div>
        <button
          type="button"
          className="zv-button zv-button--primary"
          disabled={busy || !authenticated}
          onClick={() => void createCode()}
        >
          <KeyRound size={14} aria-hidden="true" />
          {t("settings.devices.createCode")}
        </button>
      </div>

      {pairCode && (
        <div className="zv-pair-code" data-testid="pair-code">
          <div className="zv-pair-code__caption">{DEVICES_TEXT.codeCaption}</div>
          <div className="zv-pair-code__row">
            <code className="zv-pair-code__code" data-testid="pair-code-value">
              {pairCode.code}
            </code>
            <button
              type="button"
              className="zv-button"
              onClick={() => {
                copyCode(pairCode.code);
              }}
            >
              {copied ? (
                <Check size={14} aria-hidden="true" />
              ) : (
                <Copy size={14} aria-hidden="true" />
              )}
              {copied ? t("settings.copied") : t("settings.copy")}
            </button>
          </div>
        </div>
      )}

      <div className="zv-settings__card zv-devices" data-testid="devices-card">
        <div className="zv-devices__caption">
          {`${t("settings.devices.connected")} (${devices.length})`}
        </div>
        {devices.length === 0 ? (
          <div className="zv-settings__card-desc">{DEVICES_TEXT.none}</div>
        ) : (
          <ul className="zv-devices__list">
            {devices.map((device) => (
              <li key={device.id} className="zv-devices__row" data-testid="device-row">
                <MonitorSmartphone size={18} aria-hidden="true" className="zv-devices__icon" />
                <div className="zv-settings__row-text">
                  <div className="zv-settings__card-title">{device.app_name}</div>
                  <div className="zv-settings__card-desc">
                    {`${device.platform} · ${device.connected_at}`}
                  </div>
                </div>
                {token && (
                  <button
                    type="button"
                    className="zv-icon-button"
                    title={DEVICES_TEXT.remove}
                    aria-label={DEVICES_TEXT.remove}
                    onClick={() => void disconnect(device)}
                  >
                    <Unlink size={15} aria-hidden="true" />
                  </button>
                )}
              </li>
            ))}
          </ul>
        )}
      </div>
    </div>
  );
}
