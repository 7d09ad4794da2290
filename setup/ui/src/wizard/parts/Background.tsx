interface BackgroundProps {
  readonly glowOpacity: number;
  /** The glow's centre, in percent of the height. */
  readonly glowCentre: number;
}

const ROWS = 8;
const KEYS_PER_ROW = 14;
/** The keys outlined in the accent colour, as [row, column]. */
const ACCENT_KEYS = new Set(["1,3", "2,9", "3,5", "4,11", "5,2", "6,7"]);

/** The faint keyboard behind the content, with its vignette, accent glow and grain. */
export function Background({ glowOpacity, glowCentre }: BackgroundProps) {
  const keys = [];
  for (let row = 0; row < ROWS; row += 1) {
    for (let column = 0; column < KEYS_PER_ROW; column += 1) {
      const accent = ACCENT_KEYS.has(`${row},${column}`);
      keys.push(
        <rect
          key={`${row},${column}`}
          x={column * 68 + (row % 2) * 20 + 4}
          y={row * 68 + 4}
          width="58"
          height="58"
          rx="10"
          className={accent ? "keyboard__key keyboard__key--accent" : "keyboard__key"}
        />,
      );
    }
  }
  return (
    <div className="background" aria-hidden="true">
      <svg className="keyboard" viewBox="0 0 980 550" preserveAspectRatio="xMidYMid slice">
        {keys}
      </svg>
      <div className="background__vignette" />
      <div
        className="background__glow"
        data-testid="glow"
        style={{
          opacity: glowOpacity,
          background: `radial-gradient(60% 50% at 50% ${glowCentre}%, #E85D3F 0%, transparent 70%)`,
        }}
      />
      <div className="background__grain" />
    </div>
  );
}
