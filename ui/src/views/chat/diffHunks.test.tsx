import { render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import { lineDiff } from "../../agent/lineDiff";
import { DiffHunks } from "./DiffHunks";

const numbered = (count: number) => Array.from({ length: count }, (_, at) => `line ${at}`);

describe("DiffHunks", () => {
  it("shows each stretch under its @@ header with both line numbers", () => {
    const before = numbered(40);
    const after = before.filter((_, at) => at !== 5);
    after.splice(29, 0, "inserted");
    render(<DiffHunks diff={lineDiff(before.join("\n"), after.join("\n"))} />);
    expect(screen.getAllByTestId("diff-hunk-header").map((row) => row.textContent)).toEqual([
      "@@ -4,5 +4,4 @@",
      "@@ -29,4 +28,5 @@",
    ]);
    const removed = screen.getByText("line 5").closest("[data-testid=diff-line]");
    const numbers = [...(removed?.querySelectorAll(".zv-diff__number") ?? [])].map((cell) =>
      cell.getAttribute("data-number"),
    );
    expect(numbers).toEqual(["6", ""]);
    expect(screen.queryByTestId("diff-more")).toBeNull();
  });

  it("ends a cut diff with an ellipsis after the last shown line", () => {
    render(<DiffHunks diff={lineDiff(null, numbered(61).join("\n"), 60)} />);
    expect(screen.getAllByTestId("diff-line")).toHaveLength(60);
    expect(screen.getByTestId("diff-more")).toHaveTextContent("…");
  });
});
