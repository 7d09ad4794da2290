import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { FileNode } from "../../../bridge";
import { removeTestBridge } from "../../../bridge/testBridge";
import { I18nProvider, LocaleState } from "../../../i18n";
import { AppStoreProvider } from "../../../shell/AppStoreContext";
import { AppStore } from "../../../shell/appStore";
import {
  holdFileSearch,
  installTestCore,
  pointOllamaNowhere,
  settle,
} from "../../../shell/testCore";
import { IdeView } from "../../ide/IdeView";
import { typedMention, withoutMention } from "./nextTurnSize";

const ROOT = "/work/app";

function file(relPath: string): FileNode {
  return {
    name: relPath.split("/").at(-1) ?? relPath,
    path: `${ROOT}/${relPath}`,
    rel_path: relPath,
    is_dir: false,
    size: 1,
    children: [],
  };
}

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

async function openIde(files: Record<string, string>) {
  const core = installTestCore({
    trees: { [ROOT]: Object.keys(files).map(file) },
    files: Object.fromEntries(Object.entries(files).map(([rel, text]) => [`${ROOT}/${rel}`, text])),
  });
  const store = new AppStore({ wait: () => Promise.resolve() });
  stops.push(store.start());
  await act(() => settle());
  render(
    <I18nProvider state={new LocaleState("ru")}>
      <AppStoreProvider store={store}>
        <IdeView />
      </AppStoreProvider>
    </I18nProvider>,
  );
  await act(() =>
    store.openProject({
      path: ROOT,
      name: "app",
      stack: "",
      gitBranch: "",
      fileCount: 0,
      memoryNotes: "",
      lastOpenedAt: 0,
    }),
  );
  await act(() => settle());
  return { core, store };
}

function composerText(): HTMLTextAreaElement {
  return within(screen.getByTestId("chat-panel")).getByRole<HTMLTextAreaElement>("textbox");
}

/** Types one character at the end of the composer's text, as a key press does. */
async function typeInComposer(text: string) {
  const area = composerText();
  await act(async () => {
    const value = area.value + text;
    area.setSelectionRange(area.value.length, area.value.length);
    fireEvent.change(area, { target: { value, selectionStart: value.length } });
    await settle();
  });
}

function chips(): string[] {
  return screen.queryAllByTestId("attachment-chip").map((chip) => chip.dataset["path"] ?? "");
}

describe("where an @ opens the picker", () => {
  it("only at a word's start, and only when one @ was typed", () => {
    const cases: [string, string, number, number | null][] = [
      ["", "@", 1, 0],
      ["see ", "see @", 5, 4],
      ["a\n", "a\n@", 3, 2],
      ["me", "me@", 3, null],
      ["", "@@", 2, null],
      ["see x", "see @x", 5, 4],
      ["see", "seex", 4, null],
    ];
    for (const [before, after, caret, at] of cases)
      expect(typedMention(before, after, caret), JSON.stringify([before, after])).toBe(at);
    expect(withoutMention("see @x", 4)).toBe("see x");
    expect(withoutMention("see x", 4)).toBe("see x");
  });
});

describe("attaching files from the composer, the tree and the tabs", () => {
  it("@ searches every file through the core, Enter attaches the best match and drops the @", async () => {
    const { core, store } = await openIde({
      "src/parser.ts": "parse();\n",
      "src/printer.ts": "print();\n",
      "docs/readme.md": "# Docs\n",
    });
    await typeInComposer("Почини ");
    await typeInComposer("@");
    expect(screen.getByTestId("mention-picker")).toBeTruthy();
    const input = screen.getByTestId("mention-input");
    await act(async () => {
      fireEvent.change(input, { target: { value: "pars ts" } });
      await settle(80);
    });
    expect(core.callsOf("search_project_files").at(-1)?.args).toEqual({
      root: ROOT,
      query: "pars",
      limit: 5000,
    });
    expect(screen.getAllByTestId("mention-item").map((item) => item.dataset["path"])).toEqual([
      "src/parser.ts",
    ]);
    await act(async () => {
      fireEvent.keyDown(input, { key: "Enter" });
      await settle();
    });
    expect(screen.queryByTestId("mention-picker")).toBeNull();
    expect(chips()).toEqual(["src/parser.ts"]);
    expect(store.getState().draft).toBe("Почини ");

    // Escape closes the picker and keeps the @ as typed.
    await typeInComposer("@");
    await act(async () => {
      fireEvent.keyDown(screen.getByTestId("mention-input"), { key: "Escape" });
      await settle();
    });
    expect(screen.queryByTestId("mention-picker")).toBeNull();
    expect(store.getState().draft).toBe("Почини @");
    expect(chips()).toEqual(["src/parser.ts"]);
  });

  it("Enter pressed before the answer to the typed query attaches that answer's best match", async () => {
    const { core } = await openIde({ "README.md": "# r\n", "src/parser.ts": "parse();\n" });
    const release = holdFileSearch(core, "parser");
    await typeInComposer("@");
    const input = screen.getByTestId("mention-input");
    await act(() => settle(80));
    // Every file is listed for the empty query, README.md first.
    expect(screen.getAllByTestId("mention-item")[0]?.dataset["path"]).toBe("README.md");
    await act(async () => {
      fireEvent.change(input, { target: { value: "parser" } });
      fireEvent.keyDown(input, { key: "Enter" });
      await settle(80);
    });
    expect(chips()).toEqual([]);
    release();
    await act(() => settle(80));
    expect(screen.queryByTestId("mention-picker")).toBeNull();
    expect(chips()).toEqual(["src/parser.ts"]);
  });

  it("the tree's and the tab's context menus offer \"Добавить в чат\"; a chip removes its file", async () => {
    const { store } = await openIde({ "src/a.ts": "a\n", "b.md": "b\n" });
    const row = within(screen.getByTestId("file-tree")).getByTitle("src/a.ts");
    await act(async () => {
      fireEvent.contextMenu(row, { clientX: 30, clientY: 40 });
      await settle();
    });
    const add = screen.getByTestId("attach-menu-add");
    expect(add.textContent).toBe("Добавить в чат");
    await act(async () => {
      fireEvent.click(add);
      await settle();
    });
    expect(screen.queryByTestId("attach-menu")).toBeNull();

    await act(() => store.openProjectFileInIde("b.md"));
    await act(() => settle());
    const tab = within(screen.getByTestId("tab-bar")).getByRole("tab");
    await act(async () => {
      fireEvent.contextMenu(tab, { clientX: 30, clientY: 40 });
      await settle();
    });
    await act(async () => {
      fireEvent.click(screen.getByTestId("attach-menu-add"));
      await settle();
    });
    expect(chips()).toEqual(["src/a.ts", "b.md"]);

    const chip = screen.getAllByTestId("attachment-chip")[0];
    await act(async () => {
      fireEvent.click(within(chip as HTMLElement).getByRole("button"));
      await settle();
    });
    expect(chips()).toEqual(["b.md"]);
  });

  it("the meter counts what the next turn sends and turns amber from 90 % of the budget", async () => {
    const cases = [
      { size: 899, near: "false" },
      { size: 900, near: "true" },
      { size: 1001, near: "true" },
    ];
    for (const { size, near } of cases) {
      const { store } = await openIde({ "big.txt": "x".repeat(size) });
      await act(async () => {
        store.setRepositoryMap(false);
        store.setAttachmentBudget(1000);
        await settle(60);
      });
      const before = Number(screen.getByTestId("context-meter").dataset["chars"]);
      await act(async () => {
        store.attachFile("big.txt");
        await settle(60);
      });
      const meter = screen.getByTestId("context-meter");
      expect(meter.dataset["near"], String(size)).toBe(near);
      const sent = Math.min(size, 1000);
      const expectedMore =
        "\nПрикреплённые файлы (содержимое с диска на момент запроса):\n```txt:big.txt\n".length +
        sent +
        "\n```".length +
        (size > 1000
          ? "\n[… файл обрезан: показано 1000 из 1001 символов, бюджет вложений 1000 символов исчерпан]"
              .length
          : 0);
      expect(Number(meter.dataset["chars"]) - before, String(size)).toBe(expectedMore);
      cleanup();
      for (const stop of stops.splice(0)) stop();
      removeTestBridge();
    }
  });
});
