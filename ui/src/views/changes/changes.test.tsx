import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";

import { startGatewayDouble, type GatewayDouble } from "../../../../tools/gateway-double.mjs";
import { App } from "../../App";
import type { GitStatus } from "../../bridge";
import { removeTestBridge } from "../../bridge/testBridge";
import { signInWithPassword } from "../../gateway/accountApi";
import { CLOSED_PORT_URL } from "../../gateway/testChunks";
import { AppStoreProvider } from "../../shell/AppStoreContext";
import { AppStore } from "../../shell/appStore";
import {
  CLEAN_DIFF_TEXT,
  installTestCore,
  pointOllamaNowhere,
  project,
  settle as settleCore,
  stateReaches,
  type TestCoreOptions,
} from "../../shell/testCore";
import { ChangesDialogHost } from "./ChangesDialog";
import { ChangesList } from "./ChangesList";

const ROOT = "/work/app";

/** Lets a frame be painted, then the core's answers arrive. */
async function settle(): Promise<void> {
  await new Promise((resolve) => {
    requestAnimationFrame(() => setTimeout(resolve, 0));
  });
  await settleCore();
}

function status(files: GitStatus["files"], branch = "main"): GitStatus {
  return {
    is_repo: true,
    branch,
    files,
    total_added: files.reduce((sum, file) => sum + file.added, 0),
    total_deleted: files.reduce((sum, file) => sum + file.deleted, 0),
  };
}

const THREE_FILES = status([
  { path: "src/main.ts", status: "M", added: 4, deleted: 1 },
  { path: "docs/old.md", status: "D", added: 0, deleted: 12 },
  { path: "assets/logo.png", status: "MM", added: 0, deleted: 0 },
]);

/** A diff the core would answer for one file. */
const MAIN_DIFF = [
  "diff --git a/src/main.ts b/src/main.ts",
  "index 83db48f..bf269f4 100644",
  "--- a/src/main.ts",
  "+++ b/src/main.ts",
  "@@ -1,2 +1,5 @@",
  " import x from 'y';",
  "-old();",
  "+neu();",
  "",
].join("\n");

/** A pending answer that the test settles. */
function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((ok, fail) => {
    resolve = ok;
    reject = fail;
  });
  return { promise, resolve, reject };
}

afterEach(() => {
  removeTestBridge();
});
beforeEach(() => {
  localStorage.clear();
  pointOllamaNowhere();
});

/**
 * Boots the real store against the test core with the project /work/app
 * active (the gateway is unreachable: the views here do not need it), and
 * renders the list and the dialog host.
 */
async function openChangesViews(options: TestCoreOptions & { git?: GitStatus; noProject?: true }) {
  const core = installTestCore({
    kv: { gateway_url: CLOSED_PORT_URL },
    projects: options.noProject ? [] : [project(ROOT, "app")],
    gitStatus: options.git ? { [ROOT]: options.git } : {},
    ...options,
  });
  const store = new AppStore({ wait: () => Promise.resolve() });
  const stop = store.start();
  await stateReaches(store, (state) => !state.booting && !state.treeLoading);
  render(
    <AppStoreProvider store={store}>
      <ChangesList />
      <ChangesDialogHost />
    </AppStoreProvider>,
  );
  return { core, store, stop };
}

const diffText = () => screen.getByTestId("changes-diff").textContent;
const entries = () => within(screen.getByTestId("changes-files")).getAllByRole("button");
const selectedEntry = () =>
  entries().find((entry) => entry.getAttribute("aria-pressed") === "true");

describe("changes list", () => {
  it.each([
    ["a folder outside Git", undefined, "Активная папка не является Git-репозиторием."],
    ["a clean branch", status([], "feature/x"), "Ветка feature/x чиста — изменённых файлов нет."],
  ])("reads for %s", async (_name, git, text) => {
    const { stop } = await openChangesViews(git ? { git } : {});
    expect(screen.getByTestId("changes-list")).toHaveTextContent(text);
    expect(screen.queryAllByTestId("changes-row")).toHaveLength(0);
    stop();
  });

  it("lists the files in the status order with their code and only non-zero counts", async () => {
    const { stop } = await openChangesViews({ git: THREE_FILES });
    const rows = screen.getAllByTestId("changes-row");
    expect(rows.map((row) => row.textContent)).toEqual([
      "Msrc/main.ts+4-1",
      "Ddocs/old.md-12",
      "MMassets/logo.png",
    ]);
    stop();
  });

  it("follows the held status when it is reloaded", async () => {
    const statuses: Record<string, Partial<GitStatus>> = { [ROOT]: status([]) };
    const { store, stop } = await openChangesViews({ gitStatus: statuses });
    expect(screen.getByTestId("changes-list")).toHaveTextContent("Ветка main чиста");
    // The folder changes on disk; the next reload brings the new status.
    statuses[ROOT] = THREE_FILES;
    await act(() => store.refreshWorkspace(store.getState().activeProject));
    expect(screen.getAllByTestId("changes-row")).toHaveLength(3);
    stop();
  });
});

describe("changes dialog", () => {
  it("opens on the clicked file, loads its diff and colours the lines", async () => {
    const { core, stop } = await openChangesViews({
      git: THREE_FILES,
      diff: (_root, filePath) => Promise.resolve(filePath === "src/main.ts" ? MAIN_DIFF : ""),
    });
    await act(async () => {
      fireEvent.click(screen.getAllByTestId("changes-row")[0] as HTMLElement);
      await settle();
    });
    const dialog = screen.getByTestId("changes-dialog");
    expect(within(dialog).getByRole("heading")).toHaveTextContent("Изменения Git");
    expect(dialog).toHaveTextContent("(3 файла)");
    expect(selectedEntry()).toHaveTextContent("src/main.ts");
    expect(core.callsOf("get_git_diff_page").map((call) => call.args)).toEqual([
      { root: ROOT, filePath: "src/main.ts", fromLine: 0, lineCount: 2000 },
    ]);
    // The first page holds the whole of a short diff: the whole text is never asked for.
    expect(core.callsOf("get_git_diff")).toHaveLength(0);
    const kinds = [...screen.getByTestId("changes-diff").children].map((row) =>
      row.className.replace("zv-diff__line zv-diff__line--", ""),
    );
    expect(kinds).toEqual([
      "meta",
      "meta",
      "plain",
      "plain",
      "hunk",
      "plain",
      "removed",
      "added",
      "plain",
    ]);
    // Left column: the whole folder first, then each file with its counts.
    expect(entries().map((entry) => entry.textContent)).toEqual([
      "Все изменения",
      "src/main.ts+4-1",
      "docs/old.md-12",
      "assets/logo.png",
    ]);
    stop();
  });

  it.each([
    ["the first changed file", THREE_FILES, "src/main.ts", "(3 файла)"],
    ["all changes without changed files", status([]), null, "(0 файлов)"],
    [
      "the only changed file",
      status([{ path: "a b/c.txt", status: "??", added: 10, deleted: 0 }]),
      "a b/c.txt",
      "(1 файл)",
    ],
  ])("opened without a file selects %s", async (_name, git, filePath, count) => {
    const { core, store, stop } = await openChangesViews({ git });
    await act(async () => {
      store.openChanges(null);
      await settle();
    });
    expect(screen.getByTestId("changes-dialog")).toHaveTextContent(count);
    expect(core.callsOf("get_git_diff_page").map((call) => call.args["filePath"])).toEqual([
      filePath,
    ]);
    expect(selectedEntry()).toHaveTextContent(filePath ?? "Все изменения");
    // The clean folder reads as the core words it.
    expect(diffText()).toBe(CLEAN_DIFF_TEXT);
    stop();
  });

  it("shows the loading line until the answer, and drops an answer for an earlier selection", async () => {
    const answers = new Map<string | null, ReturnType<typeof deferred<string>>>();
    const { core, store, stop } = await openChangesViews({
      git: THREE_FILES,
      diff: (_root, filePath) => {
        const answer = deferred<string>();
        answers.set(filePath, answer);
        return answer.promise;
      },
    });
    await act(async () => {
      store.openChanges("docs/old.md");
      await settle();
    });
    expect(screen.getByTestId("changes-dialog")).toHaveTextContent("Загрузка изменений…");
    expect(screen.getByTitle("Обновить diff").querySelector("svg")).toHaveClass("zv-changes__spin");

    await act(async () => {
      fireEvent.click(entries()[0] as HTMLElement);
      await settle();
    });
    // The first page is asked for first, for each selection.
    expect(core.callsOf("get_git_diff_page").map((call) => call.args["filePath"])).toEqual([
      "docs/old.md",
      null,
    ]);
    await act(async () => {
      answers.get(null)?.resolve("+все\n");
      answers.get("docs/old.md")?.resolve("-старое\n");
      await settle();
    });
    expect(diffText()).toBe("+все ");
    expect(core.callsOf("get_git_diff")).toHaveLength(0);
    expect(screen.queryByText("Загрузка изменений…")).toBeNull();
    expect(screen.getByTitle("Обновить diff").querySelector("svg")).not.toHaveClass(
      "zv-changes__spin",
    );
    // Choosing the selected entry again loads nothing.
    fireEvent.click(entries()[0] as HTMLElement);
    expect(core.callsOf("get_git_diff_page")).toHaveLength(2);
    stop();
  });

  it("shows a refused diff in the diff area and stays usable", async () => {
    let refuse = true;
    const { core, store, stop } = await openChangesViews({
      git: THREE_FILES,
      diff: () =>
        refuse
          ? Promise.reject("Ошибка git diff: No such file or directory (os error 2)")
          : Promise.resolve(MAIN_DIFF),
    });
    await act(async () => {
      store.openChanges(null);
      await settle();
    });
    expect(diffText()).toBe(
      "Не удалось получить diff: Ошибка git diff: No such file or directory (os error 2)",
    );
    refuse = false;
    await act(async () => {
      fireEvent.click(screen.getByTitle("Обновить diff"));
      await settle();
    });
    // The refused page asked for the whole text, which told why; the second page came.
    expect(core.callsOf("get_git_diff")).toHaveLength(1);
    expect(core.callsOf("get_git_diff_page")).toHaveLength(2);
    expect(diffText()).toContain("+neu();");
    stop();
  });

  it("offers the file in the IDE only while a file is selected", async () => {
    const { store, stop } = await openChangesViews({
      git: THREE_FILES,
      files: { [`${ROOT}/src/main.ts`]: "neu();\n" },
    });
    await act(async () => {
      store.openChanges(null);
      await settle();
    });
    await act(async () => {
      fireEvent.click(entries()[0] as HTMLElement);
      await settle();
    });
    expect(screen.queryByText("Открыть в IDE")).toBeNull();
    await act(async () => {
      fireEvent.click(entries()[1] as HTMLElement);
      await settle();
    });
    await act(async () => {
      fireEvent.click(screen.getByText("Открыть в IDE"));
      await settle();
    });
    expect(screen.queryByTestId("changes-dialog")).toBeNull();
    expect(store.getState()).toMatchObject({
      diffTarget: null,
      workspaceMode: "ide",
      screen: "workspace",
      activeTabPath: `${ROOT}/src/main.ts`,
    });
    stop();
  });

  it("closes from the backdrop and the close button, not from a click inside", async () => {
    const { store, stop } = await openChangesViews({ git: THREE_FILES });
    await act(async () => {
      store.openChanges(null);
      await settle();
    });
    fireEvent.mouseDown(screen.getByTestId("changes-dialog"));
    fireEvent.mouseDown(screen.getByTestId("changes-diff"));
    expect(screen.getByTestId("changes-dialog")).toBeInTheDocument();
    fireEvent.mouseDown(screen.getByTestId("changes-backdrop"));
    expect(screen.queryByTestId("changes-dialog")).toBeNull();

    await act(async () => {
      store.openChanges("docs/old.md");
      await settle();
    });
    // Reopening starts afresh from the requested file.
    expect(selectedEntry()).toHaveTextContent("docs/old.md");
    fireEvent.click(screen.getByTitle("Закрыть"));
    expect(store.getState().diffTarget).toBeNull();
    stop();
  });

  it("closes on Esc from anywhere inside and gives the focus back", async () => {
    const { store, stop } = await openChangesViews({ git: THREE_FILES });
    const row = screen.getAllByTestId("changes-row")[0] as HTMLElement;
    row.focus();
    await act(async () => {
      fireEvent.click(row);
      await settle();
    });
    expect(document.activeElement).toBe(screen.getByTestId("changes-dialog"));
    fireEvent.keyDown(entries()[2] as HTMLElement, { key: "Enter" });
    expect(store.getState().diffTarget).not.toBeNull();
    fireEvent.keyDown(entries()[2] as HTMLElement, { key: "Escape" });
    expect(store.getState().diffTarget).toBeNull();
    expect(screen.queryByTestId("changes-dialog")).toBeNull();
    expect(document.activeElement).toBe(row);
    stop();
  });

  it("offers no file to open for a file gone from disk", async () => {
    const { stop } = await openChangesViews({ git: THREE_FILES });
    const openIn = () => screen.queryByText("Открыть в IDE");
    for (const [index, offered] of [
      [1, true], // src/main.ts, "M"
      [2, false], // docs/old.md, "D"
      [3, true], // assets/logo.png, "MM"
    ] as const) {
      await act(async () => {
        if (!screen.queryByTestId("changes-dialog"))
          screen.getAllByTestId("changes-row")[0]?.click();
        await settle();
      });
      await act(async () => {
        fireEvent.click(entries()[index] as HTMLElement);
        await settle();
      });
      expect(openIn() !== null).toBe(offered);
    }
    stop();
  });

  it("says so for a binary file, in a note and on its line", async () => {
    const { stop } = await openChangesViews({
      git: THREE_FILES,
      diff: (_root, filePath) =>
        Promise.resolve(
          filePath === "assets/logo.png"
            ? "diff --git a/assets/logo.png b/assets/logo.png\nindex 1..2 100644\nBinary files a/assets/logo.png and b/assets/logo.png differ\n"
            : MAIN_DIFF,
        ),
    });
    await act(async () => {
      fireEvent.click(screen.getAllByTestId("changes-row")[0] as HTMLElement);
      await settle();
    });
    expect(screen.queryByTestId("changes-binary")).toBeNull();
    await act(async () => {
      fireEvent.click(entries()[3] as HTMLElement);
      await settle();
    });
    expect(screen.getByTestId("changes-binary")).toHaveTextContent(
      "Двоичные файлы не сравниваются построчно.",
    );
    const binaryRow = screen.getByTestId("changes-diff").querySelector(".zv-diff__line--binary");
    expect(binaryRow).toHaveTextContent(
      "Двоичный файлBinary files a/assets/logo.png and b/assets/logo.png differ",
    );
    stop();
  });

  it.each([
    [120, 120, "(120 файлов)", null],
    [120, 121, "(120 из 121 файла)", "Показаны 120 из 121 изменённых файлов"],
    [120, 151, "(120 из 151 файла)", "Показаны 120 из 151 изменённых файлов"],
  ])(
    "with %i files listed out of %i the header reads %s and the lists note %j",
    async (listed, total, header, note) => {
      const files = Array.from({ length: listed }, (_, i) => ({
        path: `file${String(i).padStart(3, "0")}.txt`,
        status: "??",
        added: 2,
        deleted: 0,
      }));
      const { store, stop } = await openChangesViews({
        git: { ...status(files), total_files: total },
      });
      const notes = () => screen.queryAllByTestId("changes-capped").map((n) => n.textContent);
      expect(notes()).toEqual(note === null ? [] : [note]);
      await act(async () => {
        store.openChanges(null);
        await settle();
      });
      expect(screen.getByTestId("changes-dialog")).toHaveTextContent(header);
      expect(notes()).toEqual(note === null ? [] : [note, note]);
      stop();
    },
  );

  it("keeps only the rows near the viewport of a 200,000-line diff in the page, and asks for the rest as the view nears it", async () => {
    const lines = ["diff --git a/big.txt b/big.txt", "@@ -1,200000 +1,200000 @@"];
    for (let i = 0; i < 200_000; i++) lines.push(i % 2 === 0 ? `-old ${i}` : `+new ${i}`);
    const { core, stop } = await openChangesViews({
      git: status([{ path: "big.txt", status: "M", added: 100_000, deleted: 100_000 }]),
      diff: () => Promise.resolve(lines.join("\n")),
    });
    await act(async () => {
      fireEvent.click(screen.getAllByTestId("changes-row")[0] as HTMLElement);
      await settle();
    });
    const area = screen.getByTestId("changes-diff");
    expect(area.dataset["lines"]).toBe("200002");
    expect(area.style.height).toBe(`${200_002 * 19}px`);
    const shown = () => [...area.children].map((row) => row.textContent);
    expect(shown().length).toBeLessThan(100);
    expect(shown()[0]).toBe("diff --git a/big.txt b/big.txt");
    expect(core.callsOf("get_git_diff")).toHaveLength(0);
    const scroller = area.parentElement as HTMLElement;
    const scrollToRow = async (row: number) => {
      await act(async () => {
        scroller.scrollTop = row * 19;
        fireEvent.scroll(scroller);
        await settle();
      });
    };
    // The first page holds rows 0 to 1999: the view's last drawn row (with 30
    // beyond its edge, 40 rows tall unmeasured) is 1999, then 2000.
    await scrollToRow(1999 - 30 - 40 + 1);
    expect(core.callsOf("get_git_diff")).toHaveLength(0);
    await scrollToRow(1999 - 30 - 40 + 2);
    expect(core.callsOf("get_git_diff")).toHaveLength(1);

    // Scrolled to the end, the last rows are drawn and the first are gone.
    await act(async () => {
      scroller.scrollTop = 200_002 * 19 - 760;
      fireEvent.scroll(scroller);
      await settle();
    });
    expect(core.callsOf("get_git_diff")).toHaveLength(1);
    expect(shown().length).toBeLessThan(100);
    expect(shown()).toContain("+new 199999");
    expect(shown()).not.toContain("diff --git a/big.txt b/big.txt");
    stop();
  });

  it("opens nothing without an active project", async () => {
    const { core, store, stop } = await openChangesViews({ noProject: true });
    act(() => {
      store.openChanges(null);
    });
    expect(store.getState().diffTarget).toBeNull();
    expect(screen.queryByTestId("changes-dialog")).toBeNull();
    expect(core.callsOf("get_git_diff")).toHaveLength(0);
    stop();
  });
});

describe("changes dialog over the shell", () => {
  const ACCOUNT = { name: "Анна", email: "anna@example.test", password: "secret-1" };
  let gateway: GatewayDouble;
  beforeAll(async () => {
    gateway = await startGatewayDouble({ sitePort: null });
  });
  afterAll(() => gateway.close());

  it("opens from the Deck's Git totals on the first changed file", async () => {
    gateway.control({ reset: true, accounts: [ACCOUNT] });
    const { token } = await signInWithPassword(gateway.url, ACCOUNT.email, ACCOUNT.password);
    const core = installTestCore({
      kv: { gateway_url: gateway.url, auth_token: token },
      projects: [project(ROOT, "app")],
      gitStatus: { [ROOT]: THREE_FILES },
      diff: () => Promise.resolve(MAIN_DIFF),
    });
    const store = new AppStore({ wait: () => Promise.resolve() });
    render(<App store={store} />);
    await act(() => stateReaches(store, (state) => !state.booting));
    act(() => {
      store.showWorkspace("vibe");
    });
    await act(() => settle());
    const totals = within(screen.getByTestId("sidebar-git")).getByTitle("Открыть изменения Git");
    expect(totals).toHaveTextContent("+4-13");
    await act(async () => {
      fireEvent.click(totals);
      await settle();
    });
    expect(screen.getByTestId("changes-dialog")).toBeInTheDocument();
    expect(selectedEntry()).toHaveTextContent("src/main.ts");
    expect(core.callsOf("get_git_diff_page").map((call) => call.args["filePath"])).toEqual([
      "src/main.ts",
    ]);
    // Forgetting the project closes the dialog: it does not come back over the next folder.
    act(() => {
      store.removeProject(ROOT);
    });
    expect(screen.queryByTestId("changes-dialog")).toBeNull();
    expect(store.getState().diffTarget).toBeNull();
  });
});
