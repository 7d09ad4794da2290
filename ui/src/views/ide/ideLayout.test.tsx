import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { useState } from "react";
import { afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";

import type { FileNode } from "../../bridge";
import { removeTestBridge } from "../../bridge/testBridge";
import { I18nProvider, LocaleState } from "../../i18n";
import { AppStoreProvider } from "../../shell/AppStoreContext";
import { AppStore } from "../../shell/appStore";
import type { ProjectEntry } from "../../shell/projectEntry";
import { installTestCore, pointOllamaNowhere, settle } from "../../shell/testCore";
import { BottomPanel } from "../terminal/BottomPanel";
import { IdeView } from "./IdeView";
import { BOTTOM_HEIGHT, CHAT_WIDTH, clampSize, readSize, writeSize } from "./layoutSizes";
import { ResizeHandle, useRememberedSize } from "./ResizeHandle";

const ROOT = "/work/app";
const HINT = "Часть файлов скрыта — поиск по Ctrl+P";

function file(relPath: string, marks: Partial<FileNode> = {}): FileNode {
  const name = relPath.split("/").at(-1) ?? relPath;
  return {
    name,
    path: `${ROOT}/${relPath}`,
    rel_path: relPath,
    is_dir: false,
    size: 1,
    children: [],
    ...marks,
  };
}

function folder(relPath: string, children: FileNode[], marks: Partial<FileNode> = {}): FileNode {
  return { ...file(relPath), is_dir: true, size: 0, children, ...marks };
}

const PROJECT: ProjectEntry = {
  path: ROOT,
  name: "app",
  stack: "",
  gitBranch: "",
  fileCount: 0,
  memoryNotes: "",
  lastOpenedAt: 0,
};

beforeEach(() => {
  localStorage.clear();
  pointOllamaNowhere();
});
afterEach(() => {
  cleanup();
  removeTestBridge();
});

async function openIde(tree: FileNode[]) {
  installTestCore({ trees: { [ROOT]: tree } });
  const store = new AppStore({ wait: () => Promise.resolve() });
  render(
    <I18nProvider state={new LocaleState("ru")}>
      <AppStoreProvider store={store}>
        <IdeView bottomPanel={<BottomPanel />} />
      </AppStoreProvider>
    </I18nProvider>,
  );
  await act(() => store.openProject(PROJECT));
  await act(() => settle());
  return store;
}

/** The tree's rows and hint lines in page order. */
function treeLines(): (string | null)[] {
  return [
    ...screen.getByTestId("tree-body").querySelectorAll(".zv-tree__row, [data-testid=tree-cut]"),
  ].map((line) => line.textContent);
}

describe("remembered sizes", () => {
  it.each([
    [CHAT_WIDTH, 280, Infinity, 280],
    [CHAT_WIDTH, 279, Infinity, 280],
    [CHAT_WIDTH, 760, Infinity, 760],
    [CHAT_WIDTH, 761, Infinity, 760],
    [CHAT_WIDTH, 500.4, Infinity, 500],
    [CHAT_WIDTH, 500, 420, 420],
    [CHAT_WIDTH, 500, 100, 280],
    [CHAT_WIDTH, Number.NaN, Infinity, 368],
    [BOTTOM_HEIGHT, 96, Infinity, 96],
    [BOTTOM_HEIGHT, 95, Infinity, 96],
    [BOTTOM_HEIGHT, 720, Infinity, 720],
    [BOTTOM_HEIGHT, 721, Infinity, 720],
  ])("%o keeps %d within room %d as %d", (rule, value, room, kept) => {
    expect(clampSize(rule, value, room)).toBe(kept);
  });

  it.each([
    [null, 368],
    ["500", 500],
    ["9999", 760],
    ["wide", 368],
    ["", 280],
  ])("a stored chat width of %j reads as %d", (stored, width) => {
    if (stored !== null) localStorage.setItem("zv_ide_chat_width", stored);
    expect(readSize(CHAT_WIDTH)).toBe(width);
  });

  it("writes the settled size under its own key", () => {
    writeSize(BOTTOM_HEIGHT, 300);
    writeSize(CHAT_WIDTH, 2000);
    expect(localStorage.getItem("zv_ide_bottom_height")).toBe("300");
    expect(localStorage.getItem("zv_ide_chat_width")).toBe("760");
  });
});

function Resizable() {
  const width = useRememberedSize(CHAT_WIDTH);
  const [moves, setMoves] = useState(0);
  return (
    <>
      <ResizeHandle
        rule={CHAT_WIDTH}
        value={width.size}
        grows="left"
        label="Ширина"
        onResize={(size) => {
          setMoves((count) => count + 1);
          width.setSize(size);
        }}
        onCommit={width.commit}
        testId="handle"
      />
      <output data-testid="moves">{moves}</output>
    </>
  );
}

describe("resize handle", () => {
  // The test document has no pointer events; mouse events carry the same coordinates.
  beforeAll(() => {
    if ("PointerEvent" in window) return;
    class TestPointerEvent extends MouseEvent {
      readonly pointerId: number;
      constructor(type: string, init: PointerEventInit = {}) {
        super(type, init);
        this.pointerId = init.pointerId ?? 0;
      }
    }
    Object.assign(window, { PointerEvent: TestPointerEvent });
  });
  const handle = () => screen.getByTestId("handle");
  const now = () => Number(handle().getAttribute("aria-valuenow"));

  it("follows a drag and remembers only where it ends", () => {
    render(<Resizable />);
    expect(now()).toBe(368);
    fireEvent.pointerDown(handle(), { button: 0, clientX: 600, pointerId: 1 });
    // Leftwards grows the column on the right; past its bounds it stops.
    fireEvent.pointerMove(handle(), { clientX: 500, pointerId: 1 });
    expect(now()).toBe(468);
    expect(localStorage.getItem("zv_ide_chat_width")).toBeNull();
    fireEvent.pointerMove(handle(), { clientX: 0, pointerId: 1 });
    expect(now()).toBe(760);
    fireEvent.pointerMove(handle(), { clientX: 700, pointerId: 1 });
    expect(now()).toBe(280);
    fireEvent.pointerMove(handle(), { clientX: 550, pointerId: 1 });
    fireEvent.pointerUp(handle(), { clientX: 550, pointerId: 1 });
    expect(localStorage.getItem("zv_ide_chat_width")).toBe("418");
    // Moves after the drag ended do nothing.
    fireEvent.pointerMove(handle(), { clientX: 100, pointerId: 1 });
    expect(now()).toBe(418);
  });

  it("moves by keys and goes back to its first size on a double click", () => {
    localStorage.setItem("zv_ide_chat_width", "400");
    render(<Resizable />);
    expect(now()).toBe(400);
    fireEvent.keyDown(handle(), { key: "ArrowLeft" });
    expect(now()).toBe(416);
    fireEvent.keyDown(handle(), { key: "ArrowRight" });
    fireEvent.keyDown(handle(), { key: "ArrowRight" });
    expect(now()).toBe(384);
    fireEvent.keyDown(handle(), { key: "End" });
    expect(now()).toBe(760);
    fireEvent.keyDown(handle(), { key: "Home" });
    expect(now()).toBe(280);
    expect(localStorage.getItem("zv_ide_chat_width")).toBe("280");
    fireEvent.keyDown(handle(), { key: "a" });
    expect(screen.getByTestId("moves")).toHaveTextContent("5");
    fireEvent.doubleClick(handle());
    expect(now()).toBe(368);
    expect(localStorage.getItem("zv_ide_chat_width")).toBe("368");
  });
});

describe("IDE layout", () => {
  it("starts the chat column and the bottom panel at their remembered sizes", async () => {
    localStorage.setItem("zv_ide_chat_width", "512");
    localStorage.setItem("zv_ide_bottom_height", "300");
    await openIde([]);
    expect(screen.getByTestId("ide-chat-column").style.width).toBe("512px");
    expect(screen.getByTestId("bottom-frame").style.height).toBe("300px");
    // Collapsed, only the header stays, and no handle to drag.
    fireEvent.click(screen.getByTitle("Свернуть панель"));
    expect(screen.queryByTestId("bottom-frame")).toBeNull();
    expect(screen.queryByTestId("bottom-resize")).toBeNull();
    fireEvent.click(screen.getByTitle("Развернуть панель"));
    expect(screen.getByTestId("bottom-frame").style.height).toBe("300px");
  });

  it("names the panel's tabs by their titles, so icons alone still say what they are", async () => {
    await openIde([]);
    const head = screen.getByTestId("bottom-head");
    expect(within(head).getByTitle("Терминал")).toBe(screen.getByTestId("bottom-tab-terminal"));
    expect(within(head).getByTitle("Изменения Git")).toBe(screen.getByTestId("bottom-tab-git"));
  });
});

describe("tree limits", () => {
  const CUT_TREE = [
    folder("src", [file("src/a.ts"), file("src/b.ts", { siblings_cut: true })]),
    folder("deep", [], { children_cut: true }),
    folder("later", [file("later/x.md")]),
    file("z.txt", { siblings_cut: true }),
  ];

  it("says where entries were left out, at their depth", async () => {
    await openIde(CUT_TREE);
    expect(treeLines()).toEqual([
      "src",
      "a.ts",
      "b.ts",
      HINT,
      "deep",
      HINT,
      "later",
      "x.md",
      "z.txt",
      HINT,
    ]);
    const hints = screen.getAllByTestId("tree-cut");
    expect(hints.map((hint) => hint.style.paddingLeft)).toEqual(["34px", "34px", "22px"]);
    expect(hints[0]).toHaveAttribute(
      "title",
      "Здесь показаны не все файлы: дерево ограничено 2001 записью и 8 уровнями. Найдите остальные через Ctrl+P.",
    );
    // A closed folder hides its line with its entries.
    fireEvent.click(within(screen.getByTestId("tree-body")).getByText("deep"));
    expect(treeLines()).toEqual([
      "src",
      "a.ts",
      "b.ts",
      HINT,
      "deep",
      "later",
      "x.md",
      "z.txt",
      HINT,
    ]);
  });

  it("keeps the lines while a filter hides the entries that carry them", async () => {
    await openIde(CUT_TREE);
    fireEvent.change(screen.getByPlaceholderText("Поиск файлов…"), { target: { value: "a.ts" } });
    expect(treeLines()).toEqual(["src", "a.ts", HINT, HINT]);
  });

  it("shows no line for a tree the limits did not cut", async () => {
    await openIde([folder("src", [file("src/a.ts")]), file("z.txt")]);
    expect(treeLines()).toEqual(["src", "a.ts", "z.txt"]);
  });
});
