import { useAppState } from "./AppStoreContext";

/** The transient notice in the lower right corner. */
export function Notice() {
  const notice = useAppState((state) => state.notice);
  if (notice === null) return null;
  return (
    <div className="zv-notice" role="status" data-testid="notice">
      {notice}
    </div>
  );
}
