/**
 * A fixed, non-interactive noise layer over the whole window, at the
 * palette's grain opacity.
 */
const NOISE = encodeURIComponent(
  `<svg xmlns="http://www.w3.org/2000/svg" width="240" height="240">` +
    `<filter id="n"><feTurbulence type="fractalNoise" baseFrequency="0.85" numOctaves="3" stitchTiles="stitch"/></filter>` +
    `<rect width="100%" height="100%" filter="url(#n)"/></svg>`,
);

export function Grain() {
  return (
    <div
      className="zv-grain"
      aria-hidden="true"
      data-testid="grain"
      style={{ backgroundImage: `url("data:image/svg+xml,${NOISE}")` }}
    />
  );
}
