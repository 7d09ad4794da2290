import { EditorView } from "@codemirror/view";
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { FileNode } from "../../bridge";
import { removeTestBridge } from "../../bridge/testBridge";
import { I18nProvider, LocaleState } from "../../i18n";
import { AppStoreProvider } from "../../shell/AppStoreContext";
import { AppStore } from "../../shell/appStore";
import type { ProjectEntry } from "../../shell/projectEntry";
import { QuestionDialog } from "../../shell/QuestionDialog";
import {
  holdFileSearch,
  installTestCore,
  pointOllamaNowhere,
  settle,
  type TestCoreOptions,
} from "../../shell/testCore";
import type { EditorTab } from "../../shell/appState";
import { isDirty } from "../../shell/editorTabs";
import { liveTextOf } from "../../shell/liveTabText";
import { promptContext } from "../../shell/store/turns";
import { IdeView } from "./IdeView";
import { QuickOpenHost } from "./QuickOpen";

const ROOT = "/work/app";
const MAIN = `${ROOT}/src/main.ts`;
const NOTES = `${ROOT}/notes.md`;
const IMAGE = `${ROOT}/logo.png`;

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

const TREE = [file("src/main.ts"), file("notes.md"), file("logo.png")];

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
const stops: (() => void)[] = [];
afterEach(() => {
  for (const stop of stops.splice(0)) stop();
  cleanup();
  removeTestBridge();
});

async function openIde(options: TestCoreOptions = {}) {
  const core = installTestCore({
    trees: { [ROOT]: TREE },
    files: { [MAIN]: "main();\n", [NOTES]: "# Notes\n", [IMAGE]: "\uFFFDPNG\uFFFD" },
    lossy: [IMAGE],
    ...options,
  });
  const store = new AppStore({ wait: () => Promise.resolve() });
  // Started like the shell starts it: the watcher's and the window's events are heard.
  stops.push(store.start());
  await act(() => settle());
  render(
    <I18nProvider state={new LocaleState("ru")}>
      <AppStoreProvider store={store}>
        <IdeView />
        <QuickOpenHost />
        <QuestionDialog />
      </AppStoreProvider>
    </I18nProvider>,
  );
  await act(() => store.openProject(PROJECT));
  await act(() => settle());
  return { core, store };
}

async function open(store: AppStore, relPath: string) {
  await act(() => store.openProjectFileInIde(relPath));
  await act(() => settle());
}

/** The code editor of the active tab. */
function view(): EditorView {
  const dom = screen.getByTestId("code-editor").querySelector(".cm-editor");
  const found = dom instanceof HTMLElement ? EditorView.findFromDOM(dom) : null;
  if (found === null) throw new Error("no editor");
  return found;
}

/** The store's active tab. */
function activeTab(store: AppStore): EditorTab {
  const { editorTabs, activeTabPath } = store.getState();
  const tab = editorTabs.find((open) => open.path === activeTabPath);
  if (tab === undefined) throw new Error("no active tab");
  return tab;
}

/** Types text at a position the way a key press does. */
function typeAt(from: number, text: string) {
  act(() => {
    view().dispatch({ changes: { from, insert: text }, userEvent: "input.type" });
  });
}

async function pressSave() {
  await act(async () => {
    fireEvent.keyDown(view().contentDOM, { key: "s", ctrlKey: true });
    await settle();
  });
}

const question = () => screen.queryByTestId("question");
async function answer(label: string) {
  await act(async () => {
    fireEvent.click(within(screen.getByTestId("question")).getByRole("button", { name: label }));
    await settle();
  });
}

describe("saves write exactly what was edited", () => {
  it.each<[string, string, number, string, string]>([
    ["CR LF endings stay CR LF", "one\r\ntwo\r\n", 3, "!", "one!\r\ntwo\r\n"],
    ["a file without a final line feed keeps none", "a\nb", 3, "c", "a\nbc"],
    ["a final line feed stays", "a\n", 1, "b", "ab\n"],
    ["mixed endings stay as they were", "a\r\nb\nc\r", 0, "x", "xa\r\nb\nc\r"],
  ])("%s", async (_case, before, at, typed, after) => {
    const { core, store } = await openIde({ files: { [MAIN]: before } });
    await open(store, "src/main.ts");
    typeAt(at, typed);
    expect(store.getState().editorTabs[0]?.text).toBe(after);
    await pressSave();
    expect(core.files.get(MAIN)).toBe(after);
    expect(core.callsOf("write_project_file").at(-1)?.args).toMatchObject({ root: ROOT });
  });

  it("Ctrl+S on an unchanged tab writes nothing, also after the text is typed back", async () => {
    const { core, store } = await openIde();
    await open(store, "src/main.ts");
    await pressSave();
    typeAt(0, "x");
    act(() => {
      view().dispatch({ changes: { from: 0, to: 1 } });
    });
    await pressSave();
    expect(core.callsOf("write_project_file")).toEqual([]);
  });

  it("a lossy file opens read-only with the reason, and is never written", async () => {
    const { core, store } = await openIde();
    await open(store, "logo.png");
    expect(screen.getByTestId("read-only-reason")).toHaveTextContent(
      "Только чтение: файл не в кодировке UTF-8 или двоичный",
    );
    expect(view().state.readOnly).toBe(true);
    fireEvent.keyDown(view().contentDOM, { key: "Tab" });
    act(() => {
      store.editTab(IMAGE, "rewritten");
    });
    expect(store.getState().editorTabs[0]?.text).toBe("\uFFFDPNG\uFFFD");
    await act(() => store.saveTab(IMAGE));
    expect(store.getState().notice).toBe("Файл открыт только для чтения и не сохраняется");
    expect(core.callsOf("write_project_file")).toEqual([]);
  });
});

describe("the editor holds the tab's text", () => {
  it("keys after the first change no tab state; saving, leaving and the agent take the whole text", async () => {
    const { core, store } = await openIde();
    await open(store, "notes.md");
    await open(store, "src/main.ts");
    const changes: unknown[] = [];
    const stop = store.subscribe(() => changes.push(store.getState().editorTabs));
    typeAt(0, "a");
    typeAt(1, "b");
    typeAt(2, "c");
    stop();
    // One store change: the tab turned dirty. The later keys stay in the editor.
    expect(new Set(changes).size).toBe(1);
    expect(liveTextOf(activeTab(store))).toBe("abcmain();\n");
    // A caller that keeps only the beginning gets the editor's, not the store's.
    expect(liveTextOf(activeTab(store), 4)).toBe("abcm");
    expect(promptContext(store.getState(), "ask").openFile?.text).toBe("abcmain();\n");

    // Typing back to the saved text turns the tab clean again.
    act(() => {
      view().dispatch({ changes: { from: 0, to: 3 } });
    });
    expect(isDirty(activeTab(store))).toBe(false);
    typeAt(0, "x");
    typeAt(1, "y");

    // Another tab comes to the front: the store keeps the unsaved text,
    // and a save of the tab out of sight writes all of it.
    fireEvent.click(screen.getByRole("tab", { name: /notes\.md/ }));
    expect(store.getState().editorTabs[1]?.text).toBe("xymain();\n");
    await act(() => store.saveTab(MAIN));
    expect(core.files.get(MAIN)).toBe("xymain();\n");
    expect(isDirty(store.getState().editorTabs[1] as EditorTab)).toBe(false);
  });

  it("a text from outside that equals an earlier copy still replaces the editor's", async () => {
    const { core, store } = await openIde();
    await open(store, "src/main.ts");
    typeAt(0, "x");
    typeAt(1, "y");
    // The store's copy is "xmain();\n" (the text when the tab turned dirty);
    // the disk now holds exactly that, and the user takes the disk's text.
    core.files.set(MAIN, "xmain();\n");
    await act(async () => {
      core.emit("project-files-changed", { root: ROOT, paths: ["src/main.ts"], overflow: false });
      await settle();
    });
    fireEvent.click(screen.getByRole("button", { name: "Загрузить с диска" }));
    await act(() => settle());
    expect(textOfView()).toBe("xmain();\n");
    expect(isDirty(activeTab(store))).toBe(false);
    await pressSave();
    expect(core.callsOf("write_project_file")).toEqual([]);
  });
});

describe("a save over a file changed on disk asks first", () => {
  it("cancel keeps the disk and offers its text; keeping mine then saves without asking", async () => {
    const { core, store } = await openIde();
    await open(store, "src/main.ts");
    typeAt(0, "// mine\n");
    core.files.set(MAIN, "theirs();\n");
    await pressSave();
    expect(question()).toHaveTextContent("Файл изменён на диске");
    await answer("Отмена");
    expect(core.files.get(MAIN)).toBe("theirs();\n");
    expect(screen.getByTestId("disk-changed")).toHaveTextContent("Файл изменён на диске");

    fireEvent.click(screen.getByRole("button", { name: "Оставить мои изменения" }));
    expect(screen.queryByTestId("disk-changed")).toBeNull();
    await pressSave();
    expect(question()).toBeNull();
    expect(core.files.get(MAIN)).toBe("// mine\nmain();\n");
  });

  it("overwrite writes the tab's text; a file deleted meanwhile asks too", async () => {
    const { core, store } = await openIde();
    await open(store, "src/main.ts");
    typeAt(0, "x");
    core.files.delete(MAIN);
    await pressSave();
    expect(question()).toHaveTextContent("Файл изменён на диске");
    await answer("Перезаписать");
    expect(core.files.get(MAIN)).toBe("xmain();\n");
    expect(store.getState().notice).toBe("Сохранено: main.ts");
  });
});

describe("changes on disk", () => {
  const changed = (paths: string[], root = ROOT, overflow = false) => ({ root, paths, overflow });

  it("reload an unchanged tab silently and the tree quietly; unsaved text gets the bar", async () => {
    const { core, store } = await openIde();
    await open(store, "notes.md");
    await open(store, "src/main.ts");
    typeAt(0, "x");
    const listed = core.callsOf("list_project_files").length;
    core.files.set(NOTES, "# New notes\n");
    core.files.set(MAIN, "disk();\n");
    await act(async () => {
      core.emit("project-files-changed", changed(["notes.md", "src/main.ts"]));
      await settle();
    });
    const [notes, main] = store.getState().editorTabs;
    expect(notes).toMatchObject({ text: "# New notes\n", savedText: "# New notes\n" });
    expect(main).toMatchObject({
      text: "xmain();\n",
      savedText: "main();\n",
      diskText: "disk();\n",
    });
    expect(screen.getByTestId("disk-changed")).toBeInTheDocument();
    expect(core.callsOf("list_project_files")).toHaveLength(listed + 1);
    expect(store.getState().treeLoading).toBe(false);

    fireEvent.click(screen.getByRole("button", { name: "Загрузить с диска" }));
    expect(store.getState().editorTabs[1]).toEqual({
      path: MAIN,
      relPath: "src/main.ts",
      title: "main.ts",
      text: "disk();\n",
      savedText: "disk();\n",
      revision: 1,
    });
    expect(textOfView()).toBe("disk();\n");
  });

  it("ignore another folder's report, and with overflow recheck every tab", async () => {
    const { core, store } = await openIde();
    await open(store, "notes.md");
    core.files.set(NOTES, "changed\n");
    await act(async () => {
      core.emit("project-files-changed", changed(["notes.md"], "/work/other"));
      await settle();
    });
    expect(store.getState().editorTabs[0]?.text).toBe("# Notes\n");
    await act(async () => {
      core.emit("project-files-changed", changed([], ROOT, true));
      await settle();
    });
    expect(store.getState().editorTabs[0]?.text).toBe("changed\n");
  });

  it("the watch follows the active project", async () => {
    const { core, store } = await openIde();
    expect(core.callsOf("watch_project").map((call) => call.args)).toEqual([{ root: ROOT }]);
    await act(() => store.openProject({ ...PROJECT, path: "/work/other", name: "other" }));
    expect(core.callsOf("watch_project").at(-1)?.args).toEqual({ root: "/work/other" });
  });
});

function textOfView(): string {
  return view().state.sliceDoc();
}

describe("unsaved text is never dropped without a question", () => {
  it.each<[string, boolean, string | undefined]>([
    ["Отмена", true, undefined],
    ["Не сохранять", false, undefined],
    ["Сохранить", false, "xmain();\n"],
  ])("closing a changed tab, %s", async (choice, stays, written) => {
    const { core, store } = await openIde();
    await open(store, "src/main.ts");
    typeAt(0, "x");
    fireEvent.click(screen.getByTitle("Закрыть main.ts"));
    await act(() => settle());
    expect(question()).toHaveTextContent("Сохранить изменения в файле «main.ts»?");
    await answer(choice);
    expect(store.getState().editorTabs.length === 1).toBe(stays);
    expect(core.files.get(MAIN)).toBe(written ?? "main();\n");
  });

  it("a save that fails keeps the tab open", async () => {
    const { store } = await openIde({ unwritable: [MAIN] });
    await open(store, "src/main.ts");
    typeAt(0, "x");
    let closed: Promise<boolean> = Promise.resolve(true);
    act(() => {
      closed = store.closeTab(MAIN);
    });
    await answer("Сохранить");
    expect(await closed).toBe(false);
    expect(store.getState().editorTabs).toHaveLength(1);
  });

  it.each<[string, string, boolean]>([
    ["Отмена", ROOT, true],
    ["Не сохранять", "/work/other", false],
  ])("opening another project, %s", async (choice, activeAfter, tabsKept) => {
    const { store } = await openIde();
    await open(store, "src/main.ts");
    typeAt(0, "x");
    let opening: Promise<void> = Promise.resolve();
    act(() => {
      opening = store.openProject({ ...PROJECT, path: "/work/other", name: "other" });
    });
    await act(() => settle());
    expect(question()).toHaveTextContent("Сохранить изменения в файле «main.ts»?");
    await answer(choice);
    await act(() => opening);
    expect(store.getState().activeProject?.path).toBe(activeAfter);
    expect(store.getState().editorTabs.length > 0).toBe(tabsKept);
  });

  it("the window closes only once the question is answered, and at once without unsaved text", async () => {
    const { core, store } = await openIde();
    await open(store, "notes.md");
    await open(store, "src/main.ts");
    await act(async () => {
      core.emit("window-close-requested", null);
      await settle();
    });
    expect(question()).toBeNull();
    expect(core.bridge.window).toHaveBeenCalledWith("close");
    core.bridge.window.mockClear();

    typeAt(0, "x");
    await act(async () => {
      core.emit("window-close-requested", null);
      await settle();
    });
    expect(question()).toHaveTextContent("Сохранить изменения в файле «main.ts»?");
    expect(core.bridge.window).not.toHaveBeenCalled();
    await answer("Отмена");
    expect(core.bridge.window).not.toHaveBeenCalled();

    await act(async () => {
      core.emit("window-close-requested", null);
      await settle();
    });
    await answer("Сохранить");
    expect(core.files.get(MAIN)).toBe("xmain();\n");
    expect(core.bridge.window).toHaveBeenCalledWith("close");
  });

  it("a browser tab asks before it goes while text is unsaved", async () => {
    const { store } = await openIde();
    const unload = () => {
      const event = new Event("beforeunload", { cancelable: true });
      window.dispatchEvent(event);
      return event.defaultPrevented;
    };
    await open(store, "src/main.ts");
    expect(unload()).toBe(false);
    typeAt(0, "x");
    expect(unload()).toBe(true);
  });
});

describe("quick open and the tab bar", () => {
  it("Ctrl+P searches every file through the core and Enter opens the best match", async () => {
    const { core, store } = await openIde();
    fireEvent.keyDown(window, { key: "p", ctrlKey: true });
    const input = screen.getByTestId("quick-open-input");
    await act(async () => {
      fireEvent.change(input, { target: { value: "Main ts" } });
      await settle(80);
    });
    expect(core.callsOf("search_project_files").at(-1)?.args).toEqual({
      root: ROOT,
      query: "main",
      limit: 5000,
    });
    expect(screen.getAllByTestId("quick-open-item").map((item) => item.dataset["path"])).toEqual([
      "src/main.ts",
    ]);
    await act(async () => {
      fireEvent.keyDown(input, { key: "Enter" });
      await settle();
    });
    expect(screen.queryByTestId("quick-open")).toBeNull();
    expect(store.getState().activeTabPath).toBe(MAIN);
  });

  it("Enter pressed before the answer to the typed query opens that answer's best match", async () => {
    const { core, store } = await openIde();
    const release = holdFileSearch(core, "notes");
    fireEvent.keyDown(window, { key: "p", ctrlKey: true });
    const input = screen.getByTestId("quick-open-input");
    await act(() => settle(80));
    // Every file is listed for the empty query, notes.md among them.
    expect(screen.getAllByTestId("quick-open-item").length).toBeGreaterThan(1);
    await act(async () => {
      fireEvent.change(input, { target: { value: "notes" } });
      fireEvent.keyDown(input, { key: "Enter" });
      await settle(80);
    });
    expect(store.getState().activeTabPath).toBe(null);
    release();
    await act(() => settle(80));
    expect(screen.queryByTestId("quick-open")).toBeNull();
    expect(store.getState().activeTabPath).toBe(NOTES);
  });

  it("scrolls the active tab into view", async () => {
    const scrolled: string[] = [];
    // The test page has no layout: record which element was asked to show itself.
    const spy = vi.fn(function (this: HTMLElement) {
      scrolled.push(this.dataset["path"] ?? "");
    });
    HTMLElement.prototype.scrollIntoView = spy;
    try {
      const { store } = await openIde();
      await open(store, "notes.md");
      await open(store, "src/main.ts");
      act(() => {
        store.selectTab(NOTES);
      });
      expect(scrolled.filter((path) => path !== "")).toEqual([NOTES, MAIN, NOTES]);
    } finally {
      delete (HTMLElement.prototype as Partial<HTMLElement>).scrollIntoView;
    }
  });
});
