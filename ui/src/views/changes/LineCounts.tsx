import type { ReactElement } from "react";

/** "+added" in green and "-deleted" in red, each only when above 0. */
export function LineCounts({ added, deleted }: { added: number; deleted: number }): ReactElement {
  return (
    <span className="zv-changes__counts">
      {added > 0 && <span className="zv-changes__added">+{added}</span>}
      {deleted > 0 && <span className="zv-changes__deleted">-{deleted}</span>}
    </span>
  );
}
