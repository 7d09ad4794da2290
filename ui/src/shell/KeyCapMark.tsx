/** The product's key-cap mark: the initial on a key cap with an orange dot. */
export function KeyCapMark({
  size = 22,
  pressOnce = false,
}: {
  size?: number;
  pressOnce?: boolean;
}) {
  return (
    <span
      className={pressOnce ? "zv-mark zv-mark--press" : "zv-mark"}
      style={{ width: size, height: size, fontSize: Math.round(size * 0.55) }}
      aria-hidden="true"
    >
      <span className="zv-mark__letter">Z</span>
      <span className="zv-mark__dot" />
    </span>
  );
}
