import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { emptyGitStatus } from "../bridge";
import { removeTestBridge } from "../bridge/testBridge";
import { setLocale } from "../i18n";
import { AppStore, NOTICE_MS } from "./appStore";
import { fallbackName, folderPath } from "./projectEntry";
import { installTestCore, pointOllamaNowhere, project, settle, stateReaches } from "./testCore";

beforeEach(() => {
  localStorage.clear();
  pointOllamaNowhere();
});
afterEach(() => {
  vi.useRealTimers();
  removeTestBridge();
});

describe("folder paths", () => {
  it.each([
    ["C:\\Work\\App\\", "C:\\Work\\App", "App"],
    ["/home/me/proj///", "/home/me/proj", "proj"],
    ["D:/mixed\\sep/name\\/", "D:/mixed\\sep/name", "name"],
    ["/", "/", "/"],
  ])("%j is kept as %j and named %j", (picked, path, name) => {
    expect(folderPath(picked)).toBe(path);
    expect(fallbackName(folderPath(picked))).toBe(name);
  });
});

describe("projects", () => {
  it("picking C:\\Work\\App\\ then c:\\work\\app keeps one entry", async () => {
    const answers = ["C:\\Work\\App\\", "c:\\work\\app"];
    const core = installTestCore({ picked: () => Promise.resolve(answers.shift() ?? null) });
    const store = new AppStore();

    await store.addProjectFolder();
    expect(store.getState().projects).toEqual([
      expect.objectContaining({ path: "C:\\Work\\App", name: "App", stack: "", fileCount: 0 }),
    ]);
    expect(store.getState().screen).toBe("workspace");
    expect(store.getState().notice).toBe("Открыт проект: App");

    await store.addProjectFolder();
    const state = store.getState();
    expect(state.projects).toHaveLength(1);
    expect(state.projects[0]).toMatchObject({ path: "c:\\work\\app", name: "app" });
    expect(state.activeProject).toBe(state.projects[0]);
    expect(core.callsOf("local_upsert_project")).toHaveLength(2);
  });

  it("takes the summary's name, stack, branch and count for a new folder", async () => {
    installTestCore({
      picked: () => Promise.resolve("/src/shop/"),
      summaries: {
        "/src/shop": { name: "Shop", stack: "React · TS", git_branch: "main", file_count: 42 },
      },
    });
    const store = new AppStore();
    await store.addProjectFolder();
    expect(store.getState().activeProject).toMatchObject({
      path: "/src/shop",
      name: "Shop",
      stack: "React · TS",
      gitBranch: "main",
      fileCount: 42,
      memoryNotes: "",
    });
  });

  it("does nothing when the dialog is cancelled and notices its failure", async () => {
    let outcome: () => Promise<string | null> = () => Promise.resolve(null);
    installTestCore({ picked: () => outcome() });
    const store = new AppStore();
    await store.addProjectFolder();
    expect(store.getState()).toMatchObject({ projects: [], notice: null });

    // A command's rejection is plain text without a message: the fixed text is shown.
    outcome = () => Promise.reject("dialog broke");
    await store.addProjectFolder();
    expect(store.getState().notice).toBe("Не удалось открыть выбор папки");
    outcome = () => Promise.reject(new Error("Нет дисплея"));
    await store.addProjectFolder();
    expect(store.getState().notice).toBe("Нет дисплея");
  });

  it("asks the native dialog to speak the interface's language", async () => {
    const core = installTestCore();
    const store = new AppStore();
    await store.addProjectFolder();
    setLocale("en");
    try {
      await store.addProjectFolder();
    } finally {
      setLocale("ru");
    }
    expect(core.callsOf("pick_project_folder").map((call) => call.args)).toEqual([
      { title: "Выберите папку проекта — Zelvorant", accept: "Выбрать", cancel: "Отмена" },
      { title: "Choose the project folder — Zelvorant", accept: "Choose", cancel: "Cancel" },
    ]);
  });

  it("opening a remembered entry de-duplicates exact paths only and takes a fresh summary", async () => {
    const core = installTestCore({
      summaries: { "/a": { stack: "", git_branch: "dev", file_count: 7 } },
    });
    const store = new AppStore({ now: () => 5 });
    const entry = (path: string, stack = "") => ({
      path,
      name: path.slice(1),
      stack,
      gitBranch: "",
      fileCount: 0,
      memoryNotes: path === "/a" ? "n" : "",
      lastOpenedAt: 1,
    });
    await store.openProject(entry("/a", "Go"));
    await store.openProject(entry("/A"));
    await store.openProject(entry("/b"));
    const remembered = store.getState().projects.find((p) => p.path === "/a");
    if (!remembered) throw new Error("/a was not remembered");
    await store.openProject(remembered);
    const state = store.getState();
    expect(state.projects.map((p) => p.path)).toEqual(["/a", "/b", "/A"]);
    // An empty summary stack keeps the entry's own.
    expect(state.activeProject).toMatchObject({
      stack: "Go",
      gitBranch: "dev",
      fileCount: 7,
      lastOpenedAt: 5,
      memoryNotes: "n",
    });
    expect(state).toMatchObject({ screen: "workspace", editorTabs: [], activeTabPath: null });
    expect(core.callsOf("local_upsert_project").at(-1)?.args["project"]).toMatchObject({
      path: "/a",
      git_branch: "dev",
      last_opened_at: 5,
    });
  });

  it("removing the active project activates the first remaining; removing the last empties the workspace", async () => {
    const core = installTestCore({
      projects: [project("/one", "one"), project("/two", "two"), project("/three", "three")],
    });
    const store = new AppStore();
    const stop = store.start();
    await stateReaches(store, (s) => s.activeProject?.path === "/one");
    const [, second] = store.getState().projects;
    if (!second) throw new Error("the snapshot gave no second project");
    await store.openProject(second);
    expect(store.getState().activeProject?.path).toBe("/two");

    store.removeProject("/two");
    expect(store.getState().projects.map((p) => p.path)).toEqual(["/one", "/three"]);
    expect(store.getState().activeProject?.path).toBe("/one");
    expect(store.getState().notice).toBe("Проект убран из списка");
    store.removeProject("/three");
    expect(store.getState().activeProject?.path).toBe("/one");
    store.removeProject("/one");
    await settle();
    expect(store.getState()).toMatchObject({
      projects: [],
      activeProject: null,
      fileTree: [],
      treeLoading: false,
      gitStatus: emptyGitStatus(),
    });
    expect(core.callsOf("local_remove_project").map((c) => c.args["path"])).toEqual([
      "/two",
      "/three",
      "/one",
    ]);
    stop();
  });

  it("reloads the tree and Git status whenever the active entry changes", async () => {
    const core = installTestCore({ picked: () => Promise.resolve("/p") });
    const store = new AppStore();
    await store.addProjectFolder();
    await settle();
    expect(core.callsOf("list_project_files").map((c) => c.args)).toEqual([{ root: "/p" }]);
    expect(core.callsOf("get_git_status").map((c) => c.args)).toEqual([{ root: "/p" }]);
    expect(store.getState().treeLoading).toBe(false);
  });
});

describe("notices", () => {
  it("a second notice replaces the first and stays its full 2.6 seconds", () => {
    vi.useFakeTimers();
    const store = new AppStore();
    store.showNotice("first");
    vi.advanceTimersByTime(2000);
    store.showNotice("second");
    expect(store.getState().notice).toBe("second");
    vi.advanceTimersByTime(NOTICE_MS - 1);
    expect(store.getState().notice).toBe("second");
    vi.advanceTimersByTime(1);
    expect(store.getState().notice).toBeNull();
  });
});

describe("screens", () => {
  it("settings remembers where it came from, and the mode switch opens the workspace", () => {
    const store = new AppStore();
    store.chooseWorkspaceMode("ide");
    expect(store.getState()).toMatchObject({ screen: "workspace", workspaceMode: "ide" });
    store.openSettings("about");
    store.openSettings();
    expect(store.getState()).toMatchObject({
      screen: "settings",
      settingsTab: "about",
      previousScreen: "workspace",
    });
    store.closeSettings();
    expect(store.getState().screen).toBe("workspace");
    store.showScreen("home");
    store.openSettings("appearance");
    store.chooseWorkspaceMode("vibe");
    expect(store.getState()).toMatchObject({ screen: "workspace", workspaceMode: "vibe" });
  });

  it("choosing a theme writes the preference, also when it is already active", () => {
    const core = installTestCore();
    const store = new AppStore();
    store.chooseTheme("dark");
    store.toggleTheme();
    expect(core.callsOf("local_set_kv").map((c) => c.args)).toEqual([
      { key: "theme", value: "dark" },
      { key: "theme", value: "light" },
    ]);
    expect(store.getState().theme).toBe("light");
  });

  it("new task reuses an empty unsaved session, else opens one with the active choices", () => {
    const store = new AppStore();
    store.newTask();
    const first = store.getState().activeSessionId;
    expect(store.getState().sessions).toHaveLength(1);
    store.newTask();
    expect(store.getState().sessions).toHaveLength(1);
    expect(store.getState().activeSessionId).toBe(first);
    store.selectLocalModel("local-qwen3-light");
    expect(store.getState().sessions[0]?.modelId).toBe("local-qwen3-light");
    expect(store.getState().notice).toBe("Выбрана локальная модель (Ollama · 0×)");
  });
});
