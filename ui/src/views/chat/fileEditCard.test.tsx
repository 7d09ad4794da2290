import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

import type { FileEdit, FileEditStatus } from "../../agent/fileEdits";
import { I18nProvider, LocaleState } from "../../i18n";
import { ActiveProjectPathContext, FileEditCard, FileEditCards } from "./FileEditCard";

afterEach(() => {
  cleanup();
});

function edit(overrides: Partial<FileEdit> = {}): FileEdit {
  return {
    id: "a1-edit-0",
    relPath: "src/app.ts",
    lang: "ts",
    content: "one\nTWO\nthree\nfour",
    lineCount: 4,
    status: "pending",
    previousContent: "one\ntwo\nthree",
    fileExistedBefore: true,
    projectPath: "/work/a",
    projectName: "a",
    ...overrides,
  };
}

function renderCard(change: FileEdit, compact = false, activeProject?: string | null) {
  const actions = {
    onApprove: vi.fn(),
    onApproveAlwaysAuto: vi.fn(),
    onReject: vi.fn(),
    onRollback: vi.fn(),
    onOpenInIde: vi.fn(),
    onForceApprove: vi.fn(),
    onForceRollback: vi.fn(),
  };
  render(
    <I18nProvider state={new LocaleState("ru")}>
      <ActiveProjectPathContext.Provider value={activeProject}>
        <FileEditCard edit={change} compact={compact} {...actions} />
      </ActiveProjectPathContext.Provider>
    </I18nProvider>,
  );
  return actions;
}

type Action =
  | "onApprove"
  | "onApproveAlwaysAuto"
  | "onReject"
  | "onRollback"
  | "onForceApprove"
  | "onForceRollback";

describe("FileEditCard: states and actions", () => {
  it.each<[FileEditStatus, string, [string, Action][], boolean]>([
    [
      "pending",
      "Разрешить изменение файла",
      [
        ["Разрешить", "onApprove"],
        ["Всегда разрешать (Авто)", "onApproveAlwaysAuto"],
        ["Отклонить", "onReject"],
      ],
      false,
    ],
    ["applied", "Применено", [["Откатить", "onRollback"]], true],
    ["applied_auto", "Применено автоматически", [["Откатить", "onRollback"]], true],
    ["plan_readonly", "Режим плана — файл не изменён", [["Применить вручную", "onApprove"]], false],
    ["rejected", "Отклонено", [["Применить снова", "onApprove"]], false],
    ["reverted", "Откачено", [["Применить снова", "onApprove"]], false],
    ["unchanged", "Без изменений", [], false],
  ])("%s reads %j and offers its actions", (status, title, buttons, openable) => {
    const actions = renderCard(edit({ status }));
    const card = screen.getByTestId("file-edit-card");
    expect(card).toHaveTextContent(title);
    expect(card).toHaveTextContent("src/app.ts");
    const actionRow = card.querySelector(".zv-edit__actions") as HTMLElement;
    expect(
      within(actionRow)
        .queryAllByRole("button")
        .map((b) => b.textContent),
    ).toEqual(buttons.map(([label]) => label));
    for (const [label, action] of buttons) {
      fireEvent.click(within(actionRow).getByText(label));
      expect(actions[action]).toHaveBeenCalledTimes(1);
      actions[action].mockClear();
    }
    const open = screen.queryByTitle("Открыть в IDE");
    expect(open !== null).toBe(openable);
    if (open) {
      fireEvent.click(open);
      expect(actions.onOpenInIde).toHaveBeenCalledTimes(1);
    }
  });

  it.each<[string, Partial<FileEdit>, string, [string, Action][]]>([
    [
      "a file that could not be read",
      { unreadable: "Файл слишком большой (> 2 МБ) для встроенного редактора." },
      "Файл не удалось прочитать — изменение не применено: Файл слишком большой (> 2 МБ) для встроенного редактора.",
      [["Отклонить", "onReject"]],
    ],
    [
      "a proposal that looks cut short",
      { truncated: true },
      "Похоже на сокращённый файл — проверьте перед применением",
      [
        ["Разрешить", "onApprove"],
        ["Всегда разрешать (Авто)", "onApproveAlwaysAuto"],
        ["Отклонить", "onReject"],
      ],
    ],
    [
      "a file changed on disk before approval",
      { conflict: "apply", error: "Файл изменён на диске после предложения" },
      "Файл изменён на диске после предложения",
      [
        ["Всё равно применить", "onForceApprove"],
        ["Разрешить", "onApprove"],
        ["Всегда разрешать (Авто)", "onApproveAlwaysAuto"],
        ["Отклонить", "onReject"],
      ],
    ],
    [
      "a file changed on disk before rollback",
      { status: "applied", conflict: "rollback", error: "Файл изменён на диске после предложения" },
      "Файл изменён на диске после предложения",
      [
        ["Всё равно откатить", "onForceRollback"],
        ["Откатить", "onRollback"],
      ],
    ],
  ])("%s shows why and what can be done", (_case, overrides, text, buttons) => {
    const actions = renderCard(edit(overrides));
    expect(screen.getAllByRole("alert").map((box) => box.textContent)).toEqual([text]);
    const actionRow = screen
      .getByTestId("file-edit-card")
      .querySelector(".zv-edit__actions") as HTMLElement;
    expect(
      within(actionRow)
        .queryAllByRole("button")
        .map((b) => b.textContent),
    ).toEqual(buttons.map(([label]) => label));
    for (const [label, action] of buttons) {
      fireEvent.click(within(actionRow).getByText(label));
      expect(actions[action]).toHaveBeenCalledTimes(1);
    }
  });

  it.each<[string | null | undefined, boolean]>([
    ["/work/a", false],
    ["/work/b", true],
    [null, true],
    [undefined, false],
  ])("with %s active the card names its project: %s", (active, named) => {
    renderCard(edit(), false, active);
    const chip = screen.queryByTestId("file-edit-project");
    expect(chip !== null).toBe(named);
    if (chip) expect(chip).toHaveTextContent("Проект: a");
  });

  it("shows the pending question mark and the error box", () => {
    renderCard(edit({ error: "Ошибка автозаписи файла" }));
    expect(screen.getByText("?")).toBeInTheDocument();
    expect(screen.getByRole("alert")).toHaveTextContent("Ошибка автозаписи файла");
  });
});

describe("FileEditCard: detail line and diff", () => {
  it.each([
    ["a changed file", edit(), "4 строк", ["+2", "-1"], false],
    [
      "a new file",
      edit({ previousContent: null, fileExistedBefore: false }),
      "4 строк",
      ["+4"],
      true,
    ],
    [
      "an unchanged file",
      edit({ previousContent: "same", content: "same", lineCount: 1 }),
      "1 строк",
      [],
      false,
    ],
  ])("counts %s", (_name, change, lines, counts, isNew) => {
    renderCard(change);
    const detail = screen
      .getByTestId("file-edit-card")
      .querySelector(".zv-edit__detail") as HTMLElement;
    expect(detail).toHaveTextContent(lines);
    const shown = [...detail.querySelectorAll(".zv-edit__added, .zv-edit__removed")].map(
      (element) => element.textContent,
    );
    expect(shown).toEqual(counts);
    expect(within(detail).queryByText("новый файл") !== null).toBe(isNew);
  });

  it("opens and closes the diff with one marked line per diff line", () => {
    renderCard(edit());
    expect(screen.queryByTestId("file-edit-diff")).toBeNull();
    fireEvent.click(screen.getByText("Показать diff"));
    const rows = screen.getAllByTestId("diff-line").map((row) => row.textContent);
    expect(rows).toEqual([" one", "-two", "+TWO", " three", "+four"]);
    fireEvent.click(screen.getByText("Скрыть diff"));
    expect(screen.queryByTestId("file-edit-diff")).toBeNull();
  });

  it.each([
    [false, 120],
    [true, 60],
  ])(
    "cuts the diff of a 150-line new file (compact %s) to %i lines and an ellipsis",
    (compact, shown) => {
      const content = Array.from({ length: 150 }, (_, i) => `line ${i}`).join("\n");
      renderCard(
        edit({ content, lineCount: 150, previousContent: null, fileExistedBefore: false }),
        compact,
      );
      expect(screen.getByText("+150")).toBeInTheDocument();
      fireEvent.click(screen.getByText("Показать diff"));
      expect(screen.getAllByTestId("diff-line")).toHaveLength(shown);
      expect(screen.getByTestId("file-edit-diff").lastElementChild).toHaveTextContent("…");
    },
  );
});

describe("FileEditCards: roll back all", () => {
  function renderCards(statuses: FileEditStatus[]) {
    const actions = {
      approveFileEdit: vi.fn(),
      approveFileEditAndEnableAuto: vi.fn(),
      rejectFileEdit: vi.fn(),
      rollbackFileEdit: vi.fn(),
      openFileEditInIde: vi.fn(),
      rollbackAllFileEdits: vi.fn(),
    };
    const edits = statuses.map((status, index) => edit({ id: `r-edit-${index}`, status }));
    render(
      <I18nProvider state={new LocaleState("ru")}>
        <FileEditCards replyId="r" edits={edits} compact={false} actions={actions} />
      </I18nProvider>,
    );
    return actions;
  }

  it.each<[FileEditStatus[], boolean]>([
    [["applied", "applied_auto"], true],
    [["applied", "pending", "reverted"], false],
    [["applied_auto"], false],
  ])("%j offers it: %s", (statuses, offered) => {
    const actions = renderCards(statuses);
    const button = screen.queryByText("Откатить всё");
    expect(button !== null).toBe(offered);
    if (button) {
      fireEvent.click(button);
      expect(actions.rollbackAllFileEdits).toHaveBeenCalledWith("r");
    }
  });

  it("binds the forced actions of each card to its change", () => {
    const actions = renderCards(["applied", "applied"]);
    cleanup();
    render(
      <I18nProvider state={new LocaleState("ru")}>
        <FileEditCards
          replyId="r"
          edits={[edit({ id: "r-edit-1", conflict: "apply" })]}
          compact={false}
          actions={actions}
        />
      </I18nProvider>,
    );
    fireEvent.click(screen.getByText("Всё равно применить"));
    expect(actions.approveFileEdit).toHaveBeenCalledWith("r", "r-edit-1", true);
  });
});
