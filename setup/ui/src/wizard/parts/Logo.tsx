import { useEffect, useState } from "react";

interface LogoProps {
  /** Edge length in pixels. */
  readonly size: number;
  /** The key presses itself now and then (and on click). */
  readonly animated?: boolean;
  readonly dimmed?: boolean;
}

/** How often the animated logo key presses itself. */
const PRESS_EVERY_MS = 3900;
const PRESS_FOR_MS = 240;

/** The product's logo: a key switch with the accent cap. */
export function Logo({ size, animated = false, dimmed = false }: LogoProps) {
  const [pressed, setPressed] = useState(false);

  useEffect(() => {
    if (!animated) return undefined;
    const timer = setInterval(() => {
      setPressed(true);
      setTimeout(() => {
        setPressed(false);
      }, PRESS_FOR_MS);
    }, PRESS_EVERY_MS);
    return () => {
      clearInterval(timer);
    };
  }, [animated]);

  const press = () => {
    if (!animated) return;
    setPressed(true);
    setTimeout(() => {
      setPressed(false);
    }, PRESS_FOR_MS);
  };

  return (
    <svg
      className={`logo${pressed ? " logo--pressed" : ""}${dimmed ? " logo--dimmed" : ""}`}
      width={size}
      height={size}
      viewBox="0 0 64 64"
      aria-hidden="true"
      onClick={press}
    >
      <rect x="4" y="10" width="56" height="50" rx="12" fill="#272522" />
      <g className="logo__cap">
        <rect x="4" y="4" width="56" height="50" rx="12" fill="#E85D3F" />
        <rect x="12" y="10" width="40" height="34" rx="8" fill="#F16C4F" />
        <path
          d="M22 20h20L22 38h20"
          fill="none"
          stroke="#141413"
          strokeWidth="5"
          strokeLinecap="round"
          strokeLinejoin="round"
        />
      </g>
    </svg>
  );
}
