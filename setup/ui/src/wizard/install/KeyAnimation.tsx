import { useEffect, useState } from "react";

/** How often the next of the three keys is pressed. */
const PRESS_EVERY_MS = 520;
const KEYS = ["⌘", "Z", "↵"] as const;

/** Three keys (command, logo, enter) pressed in turn; still when stopped. */
export function KeyAnimation({ stopped }: { readonly stopped: boolean }) {
  const [pressed, setPressed] = useState(0);
  useEffect(() => {
    if (stopped) return undefined;
    const timer = setInterval(() => {
      setPressed((key) => (key + 1) % KEYS.length);
    }, PRESS_EVERY_MS);
    return () => {
      clearInterval(timer);
    };
  }, [stopped]);
  return (
    <div className="keys" aria-hidden="true">
      {KEYS.map((label, index) => (
        <span
          key={label}
          className={`keys__key${index === 1 ? " keys__key--logo" : ""}${!stopped && index === pressed ? " keys__key--pressed" : ""}`}
        >
          {label}
        </span>
      ))}
    </div>
  );
}
