import { useCallback, useEffect, useMemo, useRef, useState } from "react";

import type { DeviceInfo, PairCode } from "../../gateway/accountTypes";
import { EMPTY_FIELDS, type SignInFields, type SignInTab } from "../account/signInForm";

/** How long the copy button reads "copied" after the pairing code was copied. */
export const COPIED_MS = 1500;

/**
 * What the account, limits and devices tabs keep while the settings screen is
 * shown: it outlives a switch between tabs, so a pairing code made on the
 * devices tab is still there after a look at another tab.
 */
export interface AccountTabsState {
  /** One flag for the three tabs: an account action is under way. */
  busy: boolean;
  setBusy: (busy: boolean) => void;
  formTab: SignInTab;
  setFormTab: (tab: SignInTab) => void;
  fields: SignInFields;
  setField: (field: keyof SignInFields, value: string) => void;
  /** Empties the secrets of the form after a sign-in: the password and the pairing code. */
  clearSecrets: () => void;
  pairCode: PairCode | null;
  setPairCode: (code: PairCode) => void;
  copied: boolean;
  /** Marks the code as just copied for 1.5 seconds. */
  markCopied: () => void;
  /** The device list fetched from the gateway; empty until it is fetched. */
  devices: DeviceInfo[];
  setDevices: (devices: DeviceInfo[]) => void;
  /** Devices disconnected on this screen: never shown again from a list fetched earlier. */
  removedIds: ReadonlySet<string>;
  dropDevice: (id: string) => void;
}

/** The state itself; the settings screen holds one for its whole life. */
export function useAccountTabsState(): AccountTabsState {
  const [busy, setBusy] = useState(false);
  const [formTab, setFormTab] = useState<SignInTab>("login");
  const [fields, setFields] = useState<SignInFields>(EMPTY_FIELDS);
  const [pairCode, setPairCode] = useState<PairCode | null>(null);
  const [copied, setCopied] = useState(false);
  const [devices, setDevices] = useState<DeviceInfo[]>([]);
  const [removedIds, setRemovedIds] = useState<ReadonlySet<string>>(() => new Set());
  const copiedTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  useEffect(
    () => () => {
      clearTimeout(copiedTimer.current);
    },
    [],
  );

  const setField = useCallback((field: keyof SignInFields, value: string) => {
    setFields((current) => ({ ...current, [field]: value }));
  }, []);
  const clearSecrets = useCallback(() => {
    setFields((current) => ({ ...current, password: "", code: "" }));
  }, []);
  const markCopied = useCallback(() => {
    clearTimeout(copiedTimer.current);
    setCopied(true);
    copiedTimer.current = setTimeout(() => {
      setCopied(false);
    }, COPIED_MS);
  }, []);
  const dropDevice = useCallback((id: string) => {
    setDevices((current) => current.filter((device) => device.id !== id));
    setRemovedIds((current) => new Set(current).add(id));
  }, []);

  return useMemo(
    () => ({
      busy,
      setBusy,
      formTab,
      setFormTab,
      fields,
      setField,
      clearSecrets,
      pairCode,
      setPairCode,
      copied,
      markCopied,
      devices,
      setDevices,
      removedIds,
      dropDevice,
    }),
    [
      busy,
      formTab,
      fields,
      setField,
      clearSecrets,
      pairCode,
      copied,
      markCopied,
      devices,
      removedIds,
      dropDevice,
    ],
  );
}

/**
 * The account tabs' shared state, as the settings screen keeps it. A tab shown
 * without it (the frame rendered on its own) keeps a state of its own, which
 * lives as long as the tab.
 */
export function useAccountTabs(given: AccountTabsState | undefined): AccountTabsState {
  const own = useAccountTabsState();
  return given ?? own;
}
