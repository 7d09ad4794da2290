import { useState, type CSSProperties, type ReactElement } from "react";

export type LogoMood = "idle" | "waiting" | "success";

/** Seconds between the logo's own pulses: quicker while the browser is awaited. */
export function logoPulseSeconds(mood: LogoMood): number {
  return mood === "waiting" ? 1.8 : 4.2;
}

/**
 * The product's key-cap mark: a light key with the initial and an accent dot.
 * It pulses on its own, pulses again when pressed, and turns green on success.
 */
export function KeyCapLogo({
  mood = "idle",
  size = 64,
}: {
  mood?: LogoMood;
  size?: number;
}): ReactElement {
  // Each press remounts the cap, which restarts its press animation.
  const [presses, setPresses] = useState(0);
  const style = {
    "--zv-keycap-size": `${size}px`,
    "--zv-keycap-period": `${logoPulseSeconds(mood)}s`,
  } as CSSProperties;
  return (
    <div
      className={`zv-keycap zv-keycap--${mood}`}
      style={style}
      data-testid="keycap-logo"
      data-mood={mood}
      aria-hidden="true"
      onPointerDown={() => {
        setPresses((n) => n + 1);
      }}
    >
      <div
        key={presses}
        className={presses > 0 ? "zv-keycap__cap zv-keycap__cap--pressed" : "zv-keycap__cap"}
      >
        <span className="zv-keycap__letter">Z</span>
        <span className="zv-keycap__dot" />
      </div>
    </div>
  );
}
