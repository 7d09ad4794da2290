import { EditorView } from "@codemirror/view";
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { FileNode, GitStatus } from "../../bridge";
import { removeTestBridge } from "../../bridge/testBridge";
import { I18nProvider, LocaleState } from "../../i18n";
import { AppStoreProvider } from "../../shell/AppStoreContext";
import { AppStore } from "../../shell/appStore";
import type { ProjectEntry } from "../../shell/projectEntry";
import {
  installTestCore,
  pointOllamaNowhere,
  settle,
  WRITE_REFUSED_TEXT,
  type TestCoreOptions,
} from "../../shell/testCore";
import { IdeView } from "./IdeView";

const ROOT = "/work/app";
const APP = `${ROOT}/src/App.tsx`;
const MAIN = `${ROOT}/src/main.ts`;
const NOTES = `${ROOT}/notes.md`;

function file(relPath: string): FileNode {
  const name = relPath.split("/").at(-1) ?? relPath;
  return {
    name,
    path: `${ROOT}/${relPath}`,
    rel_path: relPath,
    is_dir: false,
    size: 1,
    children: [],
  };
}

function folder(relPath: string, children: FileNode[]): FileNode {
  return { ...file(relPath), is_dir: true, size: 0, children };
}

/** README first, then src and docs (both start open), then lib (closed: fourth node). */
const TREE = [
  file("README.md"),
  folder("src", [
    folder("src/deep", [file("src/deep/Widget.tsx")]),
    file("src/App.tsx"),
    file("src/main.ts"),
  ]),
  folder("docs", [file("docs/guide.md")]),
  folder("lib", [file("lib/util.rs")]),
  file("notes.md"),
];

const PROJECT: ProjectEntry = {
  path: ROOT,
  name: "app",
  stack: "",
  gitBranch: "",
  fileCount: 0,
  memoryNotes: "",
  lastOpenedAt: 0,
};

// Each test mounts real code editors, which takes a while on a busy machine.
vi.setConfig({ testTimeout: 20_000 });

beforeEach(() => {
  localStorage.clear();
  pointOllamaNowhere();
});
afterEach(() => {
  cleanup();
  removeTestBridge();
});

/** The IDE view over a real store whose active project is the test folder. */
async function openIde(options: TestCoreOptions & { noProject?: boolean; panel?: ReactNode } = {}) {
  const core = installTestCore({
    trees: { [ROOT]: TREE },
    files: { [APP]: "export const App = 1;\n", [MAIN]: "main();\n", [NOTES]: "# Notes\n" },
    ...options,
  });
  const store = new AppStore({ wait: () => Promise.resolve() });
  render(
    <I18nProvider state={new LocaleState("ru")}>
      <AppStoreProvider store={store}>
        <IdeView bottomPanel={options.panel} />
      </AppStoreProvider>
    </I18nProvider>,
  );
  if (!options.noProject) await act(() => store.openProject(PROJECT));
  await act(() => settle());
  return { core, store };
}

const tree = () => screen.getByTestId("file-tree");
const treeBody = () => screen.getByTestId("tree-body");
const tabBar = () => screen.getByTestId("tab-bar");
/** The code editor of the active tab. */
function view(): EditorView {
  const dom = screen.getByTestId("code-editor").querySelector(".cm-editor");
  const found = dom instanceof HTMLElement ? EditorView.findFromDOM(dom) : null;
  if (found === null) throw new Error("no editor");
  return found;
}

/** Replaces the whole text the way typing over a selection does. */
function typeOver(text: string) {
  act(() => {
    view().dispatch({
      changes: { from: 0, to: view().state.doc.length, insert: text },
      userEvent: "input.type",
    });
  });
}

function rowNames(): string[] {
  return within(treeBody())
    .queryAllByRole("button")
    .map((row) => row.textContent);
}

async function openFromTree(name: string) {
  await act(async () => {
    fireEvent.click(within(treeBody()).getByText(name));
    await settle();
  });
}

describe("file column", () => {
  it("lists the tree in the core's order with the first folders open, and folders fold", async () => {
    await openIde();
    expect(within(tree()).getByText("app")).toBeInTheDocument();
    // src/deep is below the top level, so it starts closed.
    expect(rowNames()).toEqual([
      "README.md",
      "src",
      "deep",
      "App.tsx",
      "main.ts",
      "docs",
      "guide.md",
      "lib",
      "notes.md",
    ]);
    fireEvent.click(within(treeBody()).getByText("lib"));
    fireEvent.click(within(treeBody()).getByText("src"));
    expect(rowNames()).toEqual([
      "README.md",
      "src",
      "docs",
      "guide.md",
      "lib",
      "util.rs",
      "notes.md",
    ]);
  });

  it("filters to a deep file with its folders open, and clearing brings the folded set back", async () => {
    await openIde();
    fireEvent.click(within(treeBody()).getByText("docs"));
    const search = within(tree()).getByPlaceholderText("Поиск файлов…");
    fireEvent.change(search, { target: { value: "  WIDGET " } });
    expect(rowNames()).toEqual(["src", "deep", "Widget.tsx"]);
    fireEvent.change(search, { target: { value: "children" } });
    expect(rowNames()).toEqual([]);
    fireEvent.change(search, { target: { value: "" } });
    expect(rowNames()).toEqual([
      "README.md",
      "src",
      "deep",
      "App.tsx",
      "main.ts",
      "docs",
      "lib",
      "notes.md",
    ]);
  });

  it.each<[string, TestCoreOptions & { noProject?: boolean }, string]>([
    [
      "no project",
      { noProject: true },
      "Откройте локальную папку проекта для работы во встроенной IDE.",
    ],
    ["an empty folder", { trees: {} }, "Файлы не найдены"],
  ])("with %s the column says so", async (_case, options, text) => {
    await openIde(options);
    expect(treeBody()).toHaveTextContent(text);
  });

  it("offers a project without one, and refreshes with a loading placeholder", async () => {
    const { core, store } = await openIde({ noProject: true });
    expect(within(tree()).getByText("Файлы проекта")).toBeInTheDocument();
    await act(async () => {
      fireEvent.click(within(treeBody()).getByText("Открыть проект"));
      await settle();
    });
    expect(core.callsOf("pick_project_folder")).toHaveLength(1);

    await act(() => store.openProject(PROJECT));
    await act(() => settle());
    const listed = core.callsOf("list_project_files").length;
    act(() => {
      fireEvent.click(within(tree()).getByTitle("Обновить дерево"));
    });
    expect(screen.getByTestId("tree-loading").children).toHaveLength(8);
    await act(() => settle());
    expect(core.callsOf("list_project_files")).toHaveLength(listed + 1);
    expect(screen.queryByTestId("tree-loading")).toBeNull();

    fireEvent.click(within(tree()).getByTitle("Открыть другую папку"));
    await act(() => settle());
    expect(core.callsOf("pick_project_folder")).toHaveLength(2);
  });

  it.each<[string, Partial<GitStatus> | undefined, string | null]>([
    [
      "changed files show the totals",
      {
        is_repo: true,
        branch: "main",
        files: [{ path: "a", status: "M", added: 3, deleted: 1 }],
        total_added: 3,
        total_deleted: 1,
      },
      "Изменения Git+3-1",
    ],
    [
      "a clean branch shows its name",
      { is_repo: true, branch: "feature/x" },
      "Изменения Gitfeature/x",
    ],
    ["no repository, no button", undefined, null],
  ])("Git button: %s", async (_case, status, text) => {
    const { store } = await openIde(status ? { gitStatus: { [ROOT]: status } } : {});
    const button = screen.queryByTestId("tree-git");
    if (text === null) {
      expect(button).toBeNull();
      return;
    }
    expect(button).toHaveTextContent(text);
    expect(button).toHaveAttribute(
      "title",
      `Ветка ${status?.branch ?? ""} · открыть diff изменений`,
    );
    fireEvent.click(button as HTMLElement);
    expect(store.getState().diffTarget).toEqual({ filePath: null });
  });

  it("is hidden with the sidebar, and the bottom panel sits under the editor when given", async () => {
    const { store } = await openIde({ panel: <div data-testid="panel-slot" /> });
    expect(screen.getByTestId("panel-slot")).toBeInTheDocument();
    act(() => {
      store.toggleSidebar();
    });
    expect(screen.queryByTestId("file-tree")).toBeNull();
  });
});

describe("tabs and editor", () => {
  it("opens a file once however often it is clicked, and marks its row and the chat", async () => {
    const { core, store } = await openIde();
    expect(screen.getByTestId("editor-empty")).toHaveTextContent("Выберите файл слева");
    await openFromTree("App.tsx");
    await openFromTree("App.tsx");
    expect(core.callsOf("read_project_text")).toHaveLength(1);
    expect(core.callsOf("read_project_text")[0]?.args).toEqual({ path: APP, root: ROOT });
    expect(within(tabBar()).getAllByRole("tab")).toHaveLength(1);
    expect(store.getState().editorTabs[0]).toMatchObject({
      path: APP,
      relPath: "src/App.tsx",
      title: "App.tsx",
    });
    expect(view().state.sliceDoc()).toBe("export const App = 1;\n");
    expect(within(treeBody()).getByText("App.tsx").closest("button")).toHaveClass(
      "zv-tree__row--active",
    );
    expect(tabBar()).toHaveTextContent("src/App.tsx");
    expect(screen.getByTestId("chat-panel")).toHaveTextContent("@App.tsx");
  });

  it.each<[string, TestCoreOptions, string]>([
    ["with the core's message", { failing: ["read_project_text"] }, "Ошибка: read_project_text"],
    ["for a file that is not there", { files: {} }, "Файл не найден: src/App.tsx"],
  ])("a failed read opens nothing and shows a notice %s", async (_case, options, notice) => {
    const { store } = await openIde(options);
    await openFromTree("App.tsx");
    expect(store.getState().notice).toBe(notice);
    expect(store.getState().editorTabs).toEqual([]);
    expect(screen.getByTestId("editor-empty")).toBeInTheDocument();
  });

  it.each([
    ["Ctrl+S", { key: "s", ctrlKey: true }],
    ["Cmd+Shift+S", { key: "S", metaKey: true, shiftKey: true }],
    ["Ctrl+S with Caps Lock", { key: "S", ctrlKey: true }],
    ["the save button", null],
  ])("editing marks the tab; %s writes it and clears the mark", async (_case, keys) => {
    const { core, store } = await openIde({
      gitStatus: { [ROOT]: { is_repo: true, branch: "main" } },
    });
    await openFromTree("App.tsx");
    const save = within(tabBar()).getByRole("button", { name: /Сохранить/ });
    expect(save).toBeDisabled();
    typeOver("export const App = 2;\n");
    expect(within(tabBar()).getByTitle("Несохранённые изменения (Ctrl+S)")).toBeInTheDocument();
    expect(save).toBeEnabled();
    const statusReads = core.callsOf("get_git_status").length;

    await act(async () => {
      if (keys) {
        const event = new KeyboardEvent("keydown", { ...keys, bubbles: true, cancelable: true });
        view().contentDOM.dispatchEvent(event);
        expect(event.defaultPrevented).toBe(true);
      } else {
        fireEvent.click(save);
      }
      await settle();
    });
    expect(core.files.get(APP)).toBe("export const App = 2;\n");
    expect(store.getState().notice).toBe("Сохранено: App.tsx");
    expect(within(tabBar()).queryByTitle("Несохранённые изменения (Ctrl+S)")).toBeNull();
    expect(save).toBeDisabled();
    expect(core.callsOf("get_git_status")).toHaveLength(statusReads + 1);
  });

  it("a refused save keeps the text, the mark and the file on disk", async () => {
    const { core, store } = await openIde({ unwritable: [APP] });
    await openFromTree("App.tsx");
    typeOver("lost?");
    await act(async () => {
      fireEvent.keyDown(view().contentDOM, { key: "s", ctrlKey: true });
      await settle();
    });
    expect(store.getState().notice).toBe(WRITE_REFUSED_TEXT);
    expect(view().state.sliceDoc()).toBe("lost?");
    expect(within(tabBar()).getByTitle("Несохранённые изменения (Ctrl+S)")).toBeInTheDocument();
    expect(core.files.get(APP)).toBe("export const App = 1;\n");
  });

  it("typing during a save stays unsaved; a tab closed during it stays closed", async () => {
    const { core, store } = await openIde();
    await openFromTree("App.tsx");
    await openFromTree("main.ts");
    typeOver("v1");
    let saving: Promise<boolean> = Promise.resolve(true);
    act(() => {
      saving = store.saveTab(MAIN);
    });
    typeOver("v2");
    act(() => {
      void store.saveTab(APP);
      void store.closeTab(APP);
    });
    await act(() => saving);
    await act(() => settle());
    expect(core.files.get(MAIN)).toBe("v1");
    expect(store.getState().editorTabs).toEqual([
      { path: MAIN, relPath: "src/main.ts", title: "main.ts", text: "v2", savedText: "v1" },
    ]);
  });

  it("closing the active tab of three activates the last remaining, closing another keeps it", async () => {
    const { store } = await openIde();
    for (const name of ["App.tsx", "main.ts", "notes.md"]) await openFromTree(name);
    const tabs = () => within(tabBar()).getAllByRole("tab");
    const close = async (name: string) => {
      await act(async () => {
        fireEvent.click(within(tabBar()).getByTitle(`Закрыть ${name}`));
        await settle();
      });
    };
    fireEvent.click(within(tabBar()).getByText("App.tsx"));
    expect(tabs()[0]).toHaveAttribute("aria-selected", "true");

    // Closing a tab that is not active does not activate it on the way.
    await close("main.ts");
    expect(store.getState().activeTabPath).toBe(APP);
    await openFromTree("main.ts");
    fireEvent.click(within(tabBar()).getByText("App.tsx"));

    await close("App.tsx");
    expect(tabs().map((tab) => tab.textContent)).toEqual(["notes.md", "main.ts"]);
    expect(store.getState().activeTabPath).toBe(MAIN);

    await close("main.ts");
    await close("notes.md");
    expect(store.getState()).toMatchObject({ editorTabs: [], activeTabPath: null });
    expect(screen.getByTestId("editor-empty")).toBeInTheDocument();
  });

  it("keeps tabs when the tree reloads and closes them all for another project", async () => {
    const { store } = await openIde();
    await openFromTree("App.tsx");
    await act(() => store.refreshWorkspace(PROJECT));
    expect(store.getState().editorTabs).toHaveLength(1);
    await act(() => store.openProject({ ...PROJECT, path: "/work/other", name: "other" }));
    expect(store.getState()).toMatchObject({ editorTabs: [], activeTabPath: null });
  });

  it("Tab puts two spaces in place of the selection with the caret after them", async () => {
    const { store } = await openIde();
    await openFromTree("main.ts");
    act(() => {
      view().dispatch({ selection: { anchor: 0, head: 4 } });
    });
    fireEvent.keyDown(view().contentDOM, { key: "Tab" });
    expect(store.getState().editorTabs[0]?.text).toBe("  ();\n");
    const { from, to } = view().state.selection.main;
    expect([from, to]).toEqual([2, 2]);
    expect(view().contentDOM).toHaveAttribute("spellcheck", "false");
  });

  it("keeps each tab's undo history and selection when switching tabs", async () => {
    const { store } = await openIde();
    await openFromTree("main.ts");
    typeOver("changed();\n");
    await openFromTree("App.tsx");
    fireEvent.click(within(tabBar()).getByText("main.ts"));
    expect(view().state.sliceDoc()).toBe("changed();\n");
    fireEvent.keyDown(view().contentDOM, { key: "z", ctrlKey: true });
    expect(store.getState().editorTabs[0]?.text).toBe("main();\n");
  });
});

describe("large files", () => {
  const lines = (count: number) =>
    Array.from({ length: count }, (_, i) => `let v${String(i)} = ${String(i)};`).join("\n");

  it("a 40,000-line file opens whole and editable, with a language", async () => {
    const { store } = await openIde({ files: { [MAIN]: lines(40_000) } });
    await openFromTree("main.ts");
    expect(view().state.doc.lines).toBe(40_000);
    act(() => {
      view().dispatch({ changes: { from: view().state.doc.length, insert: "\nlet last = 0;" } });
    });
    expect(
      store.getState().editorTabs[0]?.text.endsWith("let v39999 = 39999;\nlet last = 0;"),
    ).toBe(true);
  });
});
