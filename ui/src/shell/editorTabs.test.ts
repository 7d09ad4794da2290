import { describe, expect, it } from "vitest";

import type { EditorTab } from "./appState";
import { afterClose, isDirty, withSavedText, withText } from "./editorTabs";

function tab(name: string, text = "", savedText = text): EditorTab {
  return { path: `/p/${name}`, relPath: name, title: name, text, savedText };
}

describe("editor tabs", () => {
  const [a, b, c] = [tab("a.ts"), tab("b.ts"), tab("c.ts")];

  it.each([
    ["the active first of three: the last remaining becomes active", a, a, [b, c], c],
    ["the active middle of three: the last, not a neighbour", b, b, [a, c], c],
    ["the active last of three", c, c, [a, b], b],
    ["another tab: the active one stays", b, a, [b, c], b],
  ])("closing %s", (_case, active, closed, tabs, next) => {
    expect(afterClose([a, b, c], active.path, closed.path)).toEqual({
      tabs,
      activePath: next.path,
    });
  });

  it("closing the only tab leaves none active; an unknown path changes nothing", () => {
    expect(afterClose([a], a.path, a.path)).toEqual({ tabs: [], activePath: null });
    expect(afterClose([a, b], a.path, "/elsewhere")).toEqual({ tabs: [a, b], activePath: a.path });
  });

  it("edits the active tab only and keeps the same list when nothing changes", () => {
    const tabs = [a, b];
    const edited = withText(tabs, b.path, "new");
    expect(edited.map((open) => open.text)).toEqual(["", "new"]);
    expect(edited[0]).toBe(a);
    expect(isDirty(edited[1] ?? a)).toBe(true);
    expect(withText(tabs, b.path, "")).toBe(tabs);
    expect(withText(tabs, null, "x")).toBe(tabs);
  });

  it("a save marks what was written, so typing during the write stays unsaved", () => {
    const typing = tab("a.ts", "v2", "v0");
    const [saved] = withSavedText([typing], typing.path, "v1");
    expect(saved).toMatchObject({ text: "v2", savedText: "v1" });
    expect(isDirty(saved ?? typing)).toBe(true);
    expect(withSavedText([b], a.path, "v1")).toEqual([b]);
  });
});
