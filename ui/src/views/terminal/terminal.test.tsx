import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { mkdtempSync, realpathSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, afterEach, beforeEach, describe, expect, it } from "vitest";

import type { GitStatus, TerminalResult } from "../../bridge";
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
});
afterEach(() => {
  removeTestBridge();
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

describe("terminal", () => {
  it("runs a command in the project folder with real bash and shows what it printed", async () => {
    const { core, store, stop } = await openPanel({ gitStatus: { [ROOT]: CHANGED } });
    expect(screen.getByTestId("terminal-body")).toHaveTextContent(
      `Встроенный терминал готов в ${ROOT}.`,
    );
    const statusCalls = core.callsOf("get_git_status").length;

    await runToEnd(store, "  pwd; printf 'привет\\n'; echo 'предупреждение' >&2; exit 3  ");
    expect(input()).toHaveValue("");
    expect(core.callsOf("run_terminal_command").map((call) => call.args)).toEqual([
      { root: ROOT, command: "pwd; printf 'привет\\n'; echo 'предупреждение' >&2; exit 3" },
    ]);
    const entry = screen.getByTestId("terminal-entry");
    expect(entry).toHaveTextContent(
      /^❯ pwd; printf 'привет\\n'; echo 'предупреждение' >&2; exit 3код 3 · \d+мс/,
    );
    expect(within(entry).getByTestId("terminal-stdout").textContent).toBe(`${ROOT}\nпривет\n`);
    expect(within(entry).getByTestId("terminal-stderr").textContent).toBe("предупреждение\n");
    expect(store.getState().terminalEntries[0]).toMatchObject({ cwd: ROOT, exitCode: 3 });
    // The Git status follows every command.
    expect(core.callsOf("get_git_status").length).toBe(statusCalls + 1);

    // A command that writes only to error output has no ordinary block.
    await runToEnd(store, "ls /no/such/folder");
    const second = screen.getAllByTestId("terminal-entry")[1] as HTMLElement;
    expect(within(second).queryByTestId("terminal-stdout")).toBeNull();
    expect(within(second).getByTestId("terminal-stderr")).toHaveTextContent("No such file");
    expect(second).toHaveTextContent(/код 2 · \d+мс/);
    stop();
  });

  it("runs without a project in the core's own folder and reloads no status", async () => {
    const { core, store, stop } = await openPanel({ noProject: true });
    expect(screen.getByTestId("terminal-body")).toHaveTextContent(
      "Встроенный терминал готов в текущем каталоге.",
    );
    const statusCalls = core.callsOf("get_git_status").length;
    await runToEnd(store, "echo ok");
    expect(core.callsOf("run_terminal_command")[0]?.args).toEqual({ root: "", command: "echo ok" });
    expect(store.getState().terminalEntries[0]).toMatchObject({ cwd: "", stdout: "ok\n" });
    expect(core.callsOf("get_git_status").length).toBe(statusCalls);
    stop();
  });

  it("runs one command at a time and locks the input meanwhile", async () => {
    let finish!: (result: TerminalResult) => void;
    const { core, store, stop } = await openPanel({
      terminal: () =>
        new Promise((resolve) => {
          finish = resolve;
        }),
    });
    await submit("sleep 100");
    expect(input()).toBeDisabled();
    expect(input()).toHaveAttribute("placeholder", "Выполняется команда…");
    expect(runButton()).toBeDisabled();
    for (const quick of within(screen.getByTestId("quick-commands")).getAllByRole("button"))
      expect(quick).toBeDisabled();
    // A second command asked for meanwhile is refused, not queued.
    await act(() => store.runInTerminal("echo second"));
    expect(core.callsOf("run_terminal_command")).toHaveLength(1);

    await act(async () => {
      finish({ stdout: "", stderr: "", exit_code: 0, duration_ms: 100_012 });
      await settle();
    });
    expect(input()).toBeEnabled();
    expect(input()).toHaveAttribute(
      "placeholder",
      "Введите команду (git status, cargo check, npm run build)…",
    );
    expect(screen.getAllByTestId("terminal-entry")).toHaveLength(1);
    expect(screen.getByTestId("terminal-entry")).toHaveTextContent("❯ sleep 100код 0 · 100012мс");
    stop();
  });

  it.each([
    [
      "a refused call",
      () => Promise.reject("Не удалось запустить bash: ENOENT"),
      "Не удалось запустить bash: ENOENT",
    ],
    ["a plain browser", null, "Терминал доступен только в нативном приложении Zelvorant Studio."],
  ])("shows %s as an entry with exit code 1 in red", async (_name, terminal, text) => {
    const { store, stop } = await openPanel(terminal ? { terminal } : {});
    if (!terminal) removeTestBridge();
    await runToEnd(store, "dir");
    const entry = screen.getByTestId("terminal-entry");
    expect(entry).toHaveTextContent(/^❯ dirкод 1 · 0мс/);
    expect(within(entry).getByTestId("terminal-stderr")).toHaveTextContent(text);
    expect(within(entry).queryByTestId("terminal-stdout")).toBeNull();
    stop();
  });

  it("does nothing for blank input and leaves the field as typed", async () => {
    const { core, stop } = await openPanel();
    fireEvent.change(input(), { target: { value: "   " } });
    expect(runButton()).toBeDisabled();
    await submit("   ");
    expect(input()).toHaveValue("   ");
    expect(core.callsOf("run_terminal_command")).toHaveLength(0);
    stop();
  });

  it("runs a quick command without touching the input text", async () => {
    const { core, store, stop } = await openPanel({
      terminal: (_root, command) =>
        Promise.resolve({ stdout: `${command}\n`, stderr: "", exit_code: 0, duration_ms: 5 }),
    });
    fireEvent.change(input(), { target: { value: "half typed" } });
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "npm run build" }));
      await settle();
    });
    await act(() => stateReaches(store, (state) => !state.terminalRunning));
    expect(core.callsOf("run_terminal_command")[0]?.args["command"]).toBe("npm run build");
    expect(input()).toHaveValue("half typed");
    expect(screen.getAllByTestId("terminal-entry")).toHaveLength(1);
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
