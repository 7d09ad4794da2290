import { useEffect, useState } from "react";

import { KeyCapMark } from "./KeyCapMark";
import { PRODUCT_NAME, splashLines } from "./shellTexts";

const FADE_MS = 300;

/**
 * The full-window overlay while the interface boots. Its status line moves on
 * fixed timers, whatever the boot is doing; it fades out once boot ends.
 */
export function Splash({ visible }: { visible: boolean }) {
  const [line, setLine] = useState(0);
  const [mounted, setMounted] = useState(visible);

  useEffect(() => {
    const timers = splashLines()
      .slice(1)
      .map((entry, index) =>
        setTimeout(() => {
          setLine(index + 1);
        }, entry.at),
      );
    return () => {
      timers.forEach(clearTimeout);
    };
  }, []);

  useEffect(() => {
    if (visible) {
      setMounted(true);
      return;
    }
    const timer = setTimeout(() => {
      setMounted(false);
    }, FADE_MS);
    return () => {
      clearTimeout(timer);
    };
  }, [visible]);

  if (!mounted) return null;
  return (
    <div
      className={visible ? "zv-splash" : "zv-splash zv-splash--leaving"}
      data-testid="splash"
      aria-busy={visible}
    >
      <div className="zv-splash__center">
        <KeyCapMark size={64} pressOnce />
        <div className="zv-splash__name">{PRODUCT_NAME}</div>
        <div className="zv-splash__bar">
          <div className="zv-splash__fill" />
        </div>
        <div className="zv-splash__status" role="status" data-testid="splash-status">
          {splashLines()[line]?.text}
        </div>
      </div>
    </div>
  );
}
