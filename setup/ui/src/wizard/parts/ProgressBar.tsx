interface ProgressBarProps {
  /** Width in percent. */
  readonly width: number;
  readonly failed?: boolean;
  /** A moving sheen while the run is not finished. */
  readonly sheen?: boolean;
}

export function ProgressBar({ width, failed = false, sheen = false }: ProgressBarProps) {
  return (
    <div
      className="progress"
      role="progressbar"
      aria-valuenow={width}
      aria-valuemin={0}
      aria-valuemax={100}
    >
      <div
        className={`progress__fill${failed ? " progress__fill--failed" : ""}${sheen ? " progress__fill--sheen" : ""}`}
        style={{ width: `${width}%` }}
      />
    </div>
  );
}
