import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { mkdtempSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { GitStatus } from "../../bridge";
import { removeTestBridge } from "../../bridge/testBridge";
import { CLOSED_PORT_URL } from "../../gateway/testChunks";
import { AppStoreProvider } from "../../shell/AppStoreContext";
import { AppStore } from "../../shell/appStore";
import {
  installTestCore,
  pointOllamaNowhere,
  project,
  settle,
  stateReaches,
  type TestCoreOptions,
} from "../../shell/testCore";
import { endTestTerminalRuns } from "../../shell/testTerminalRuns";
import { BottomPanel } from "./BottomPanel";

// A real folder, so that the real bash behind the test core runs in it.
const ROOT = realpathSync(mkdtempSync(join(tmpdir(), "zv-terminal-")));
afterAll(() => {
  rmSync(ROOT, { recursive: true, force: true });
});

const CHANGED: GitStatus = {
  is_repo: true,
  branch: "main",
  files: [
    { path: "a.ts", status: "M", added: 1, deleted: 0 },
    { path: "b.ts", status: "??", added: 3, deleted: 0 },
  ],
  total_added: 4,
  total_deleted: 0,
};

beforeEach(() => {
  localStorage.clear();
  pointOllamaNowhere();
  // The page has no layout here: the terminal's body gets its real height and
  // each row the height of its lines, so that the list shows the rows a window would.
  const height = (element: HTMLElement) => {
    if (element.classList.contains("zv-terminal__body")) return 206;
    const lines = element.classList.contains("zv-terminal__row")
      ? element.querySelectorAll(".zv-terminal__stdout, .zv-terminal__stderr").length
      : 0;
    return Math.max(1, lines) * 18;
  };
  vi.spyOn(HTMLElement.prototype, "clientHeight", "get").mockImplementation(function (
    this: HTMLElement,
  ) {
    return height(this);
  });
  vi.spyOn(HTMLElement.prototype, "offsetHeight", "get").mockImplementation(function (
    this: HTMLElement,
  ) {
    return height(this);
  });
});
afterEach(() => {
  endTestTerminalRuns();
  removeTestBridge();
  vi.restoreAllMocks();
});

/** Boots the real store (with the project ROOT unless told otherwise) and renders the panel. */
async function openPanel(options: TestCoreOptions & { noProject?: true } = {}) {
  const core = installTestCore({
    kv: { gateway_url: CLOSED_PORT_URL },
    projects: options.noProject ? [] : [project(ROOT, "scratch")],
    ...options,
  });
  const store = new AppStore({ wait: () => Promise.resolve() });
  const stop = store.start();
  await stateReaches(store, (state) => !state.booting && !state.treeLoading);
  render(
    <AppStoreProvider store={store}>
      <BottomPanel />
    </AppStoreProvider>,
  );
  return { core, store, stop };
}

const input = () => screen.getByTestId("terminal-input");
const runButton = () => screen.getByRole("button", { name: "Запуск" });

async function submit(text: string) {
  fireEvent.change(input(), { target: { value: text } });
  await act(async () => {
    fireEvent.submit(input());
    await settle();
  });
}

async function runToEnd(store: AppStore, text: string) {
  await submit(text);
  await act(() => stateReaches(store, (state) => !state.terminalRunning));
}

/** What the body shows of every output line, stderr marked with "!". */
function shownLines(): string[] {
  return screen
    .queryAllByTestId(/^terminal-std(out|err)$/)
    .map((line) => `${line.dataset["testid"] === "terminal-stderr" ? "!" : ""}${line.textContent}`);
}

describe("terminal", { timeout: 20_000 }, () => {
  it("shows output while the command runs, then its end, and reloads tree and status", async () => {
    const { core, store, stop } = await openPanel({ gitStatus: { [ROOT]: CHANGED } });
    expect(screen.getByTestId("terminal-body")).toHaveTextContent(
      `Встроенный терминал готов в ${ROOT}.`,
    );
    const treeCalls = core.callsOf("list_project_files").length;
    const statusCalls = core.callsOf("get_git_status").length;
    rmSync(join(ROOT, "go"), { force: true });

    await submit(
      "  pwd; echo 'предупреждение' >&2; while [ ! -e go ]; do sleep 0.02; done; exit 3  ",
    );
    expect(input()).toHaveValue("");
    expect(core.callsOf("start_terminal_command").map((call) => call.args)).toEqual([
      {
        root: ROOT,
        command: "pwd; echo 'предупреждение' >&2; while [ ! -e go ]; do sleep 0.02; done; exit 3",
      },
    ]);
    await act(() =>
      stateReaches(store, (state) => (state.terminalEntries[0]?.output.length ?? 0) >= 2),
    );
    await act(() => settle(40));
    expect(shownLines()).toEqual([ROOT, "!предупреждение"]);
    expect(screen.getByTestId("terminal-stop")).toBeEnabled();
    // The input line has its own stop, for when the command's head is scrolled away.
    expect(screen.getByTestId("terminal-stop-running")).toBeEnabled();
    expect(input()).toBeEnabled();
    expect(input()).toHaveAttribute("placeholder", "Выполняется команда…");

    writeFileSync(join(ROOT, "go"), "");
    await act(() => stateReaches(store, (state) => !state.terminalRunning));
    rmSync(join(ROOT, "go"), { force: true });
    expect(screen.queryByTestId("terminal-stop")).toBeNull();
    expect(screen.queryByTestId("terminal-stop-running")).toBeNull();
    expect(screen.getByTestId("terminal-summary")).toHaveTextContent(/^код 3 · \d+мс$/);
    await act(() => settle(40));
    // A command may change files and the repository: both follow its end.
    expect(core.callsOf("list_project_files").length).toBe(treeCalls + 1);
    expect(core.callsOf("get_git_status").length).toBe(statusCalls + 1);
    stop();
  });

  it("stops a command that ignores Ctrl+C and everything it started", async () => {
    const { store, stop } = await openPanel();
    await submit("trap '' INT; echo ready; sleep 100000 & wait");
    await act(() =>
      stateReaches(store, (state) => state.terminalEntries[0]?.output.line(0).text === "ready"),
    );
    await act(() => stateReaches(store, (state) => state.terminalEntries[0]?.runId !== null));
    await act(async () => {
      fireEvent.click(screen.getByTestId("terminal-stop"));
      await settle();
    });
    await act(() => stateReaches(store, (state) => !state.terminalRunning));
    expect(screen.getByTestId("terminal-summary")).toHaveTextContent(/^остановлена · код 143 · /);
    stop();
  });

  it("renders ANSI colours and styles instead of printing the codes", async () => {
    const { store, stop } = await openPanel();
    await runToEnd(store, "printf '\\033[31mred\\033[0m plain \\033[1;32mbold green\\033[0m\\n'");
    await act(() => settle(40));
    const line = screen.getByTestId("terminal-stdout");
    expect(line.textContent).toBe("red plain bold green");
    expect(within(line).getByText("red")).toHaveClass("ansi-red-fg");
    expect(within(line).getByText("bold green")).toHaveClass("ansi-green-fg", "ansi-bold");
    stop();
  });

  it("walks the project's history with Up and Down and keeps it across a reload", async () => {
    const first = await openPanel();
    await runToEnd(first.store, "echo one");
    await runToEnd(first.store, "echo two");
    expect(input()).toHaveFocus();
    expect(first.core.kv[`terminal_history:${ROOT}`]).toBe(
      JSON.stringify(["echo one", "echo two"]),
    );
    first.stop();
    cleanup();

    // The page comes back with what the store kept.
    const second = await openPanel({ kv: { ...first.core.kv } });
    fireEvent.change(input(), { target: { value: "half" } });
    const key = (name: string) => {
      fireEvent.keyDown(input(), { key: name });
    };
    key("ArrowUp");
    expect(input()).toHaveValue("echo two");
    key("ArrowUp");
    key("ArrowUp");
    expect(input()).toHaveValue("echo one");
    key("ArrowDown");
    expect(input()).toHaveValue("echo two");
    key("ArrowDown");
    expect(input()).toHaveValue("half");
    second.stop();
  });

  it("keeps the last 10,000 lines of a run and says how many were dropped", async () => {
    const { store, stop } = await openPanel();
    await runToEnd(store, "seq 1 10001");
    const log = store.getState().terminalEntries[0]?.output;
    expect(log?.length).toBe(10_000);
    expect(log?.line(0).text).toBe("2");
    await act(() => settle(40));
    expect(screen.getByTestId("terminal-dropped")).toHaveTextContent(
      "… скрыто строк выше: 1 (показаны последние 10 000)",
    );
    // Only rows near the viewport are in the page.
    expect(shownLines().length).toBeLessThan(200);
    stop();
  });

  it("folds one 4 MB line of output and draws only the folds near the end", async () => {
    const { store, stop } = await openPanel();
    await runToEnd(store, "head -c 4000000 /dev/zero | tr '\\0' x");
    const log = store.getState().terminalEntries[0]?.output;
    expect(log?.length).toBe(3907);
    expect(log?.line(3906).text).toBe("x".repeat(4_000_000 - 3906 * 1024));
    await act(() => settle(40));
    const drawn = screen.getByTestId("terminal-body").textContent;
    expect(drawn.length).toBeGreaterThan(1024);
    expect(drawn.length).toBeLessThan(200_000);
    stop();
  });

  it("puts a finished command and its output's tail into the draft", async () => {
    const { store, stop } = await openPanel();
    act(() => {
      store.setDraft("Почему падает?");
    });
    await runToEnd(store, "echo ok; echo bad >&2");
    await act(() => settle(40));
    fireEvent.click(screen.getByTestId("terminal-to-chat"));
    expect(store.getState().draft).toBe(
      "Почему падает?\n\n```\n$ echo ok; echo bad >&2\nok\nbad\n```",
    );
    stop();
  });

  it.each([
    ["a refused start", ["start_terminal_command"], "Ошибка: start_terminal_command"],
    ["a plain browser", null, "Терминал доступен только в нативном приложении Zelvorant Studio."],
  ])("shows %s as an entry with exit code 1 in red", async (_name, failing, text) => {
    const { store, stop } = await openPanel(failing ? { failing } : {});
    if (!failing) removeTestBridge();
    await runToEnd(store, "dir");
    await act(() => settle(40));
    expect(screen.getByTestId("terminal-entry")).toHaveTextContent(/^❯ dirкод 1 · 0мс/);
    expect(shownLines()).toEqual([`!${text}`]);
    stop();
  });

  it("does nothing for blank input and leaves the field as typed", async () => {
    const { core, stop } = await openPanel();
    fireEvent.change(input(), { target: { value: "   " } });
    expect(runButton()).toBeDisabled();
    await submit("   ");
    expect(input()).toHaveValue("   ");
    expect(core.callsOf("start_terminal_command")).toHaveLength(0);
    stop();
  });

  it("offers the project's own quick commands and runs one without touching the input", async () => {
    const { core, store, stop } = await openPanel({
      trees: {
        [ROOT]: [
          {
            name: "package.json",
            path: `${ROOT}/package.json`,
            rel_path: "package.json",
            is_dir: false,
            size: 40,
            children: [],
          },
        ],
      },
      files: { [`${ROOT}/package.json`]: JSON.stringify({ scripts: { build: "x", dev: "y" } }) },
      gitStatus: { [ROOT]: CHANGED },
    });
    await act(() => stateReaches(store, (state) => state.terminalQuickCommands.length > 0));
    expect(screen.getByTestId("quick-commands")).toHaveTextContent(
      "git statusnpm run devnpm run build",
    );
    fireEvent.change(input(), { target: { value: "half typed" } });
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "git status" }));
      await settle();
    });
    await act(() => stateReaches(store, (state) => !state.terminalRunning));
    expect(core.callsOf("start_terminal_command")[0]?.args["command"]).toBe("git status");
    expect(input()).toHaveValue("half typed");
    stop();
  });
});

describe("bottom panel", () => {
  it("switches tabs, counts changed files and collapses to its header", async () => {
    const { stop } = await openPanel({ gitStatus: { [ROOT]: CHANGED } });
    const terminalTab = screen.getByTestId("bottom-tab-terminal");
    const gitTab = screen.getByTestId("bottom-tab-git");
    expect(terminalTab).toHaveAttribute("aria-selected", "true");
    expect(gitTab).toHaveTextContent("Изменения Git2");
    expect(screen.getByTestId("quick-commands")).toHaveTextContent(
      "git statuscargo checknpm run build",
    );

    fireEvent.click(gitTab);
    expect(gitTab).toHaveAttribute("aria-selected", "true");
    expect(screen.getAllByTestId("changes-row")).toHaveLength(2);
    expect(screen.queryByTestId("terminal")).toBeNull();
    expect(screen.queryByTestId("quick-commands")).toBeNull();

    fireEvent.click(screen.getByTitle("Свернуть панель"));
    expect(screen.queryByTestId("changes-list")).toBeNull();
    expect(gitTab).toHaveAttribute("aria-selected", "false");
    // A tab button opens the collapsed panel on its tab.
    fireEvent.click(terminalTab);
    expect(screen.getByTestId("terminal")).toBeInTheDocument();
    expect(screen.getByTitle("Свернуть панель")).toHaveAttribute("aria-expanded", "true");
    stop();
  });

  it("keeps the badge away while nothing changed", async () => {
    const { stop } = await openPanel();
    expect(screen.getByTestId("bottom-tab-git").textContent).toBe("Изменения Git");
    stop();
  });
});
