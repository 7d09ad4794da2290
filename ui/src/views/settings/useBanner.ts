import { useCallback, useEffect, useRef, useState } from "react";

import type { BannerKind, BannerMessage } from "./settingsTypes";

export const BANNER_MS = 4500;

/**
 * The settings banner: a new message replaces the shown one, and every
 * message clears the banner 4.5 seconds after it was set, even when a newer
 * one is showing by then.
 */
export function useBanner(): [
  BannerMessage | null,
  (kind: BannerKind, text: string) => void,
  () => void,
] {
  const [message, setMessage] = useState<BannerMessage | null>(null);
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());

  useEffect(() => {
    const pending = timers.current;
    return () => {
      pending.forEach(clearTimeout);
      pending.clear();
    };
  }, []);

  const show = useCallback((kind: BannerKind, text: string) => {
    setMessage({ kind, text });
    const timer = setTimeout(() => {
      timers.current.delete(timer);
      setMessage(null);
    }, BANNER_MS);
    timers.current.add(timer);
  }, []);

  // The timers of earlier messages may still run; they only clear an empty banner.
  const clear = useCallback(() => {
    setMessage(null);
  }, []);

  return [message, show, clear];
}
