/** The animated check mark of the done screens. */
export function CheckMark() {
  return (
    <svg className="check-mark" width="72" height="72" viewBox="0 0 72 72" aria-hidden="true">
      <circle className="check-mark__ring" cx="36" cy="36" r="32" />
      <path className="check-mark__tick" d="M22 37l10 10 19-21" />
    </svg>
  );
}
