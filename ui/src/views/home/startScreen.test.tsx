import { act, fireEvent, screen, within } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import { gatewayForTests } from "../../shell/testApp";
import { project, settle, type TestCoreOptions } from "../../shell/testCore";
import { fileCountLabel } from "./fileCountLabel";

const gateway = gatewayForTests();

/** Boots the whole interface signed in; it opens on the start screen. */
function openHome(options: TestCoreOptions = {}) {
  return gateway.bootApp(options);
}

describe("file count label", () => {
  it.each([
    [0, "Папка"],
    [-3, "Папка"],
    [Number.NaN, "Папка"],
    [1, "1 файл"],
    [3, "3 файла"],
    [5, "5 файлов"],
    [11, "11 файлов"],
    [14, "14 файлов"],
    [21, "21 файл"],
    [22, "22 файла"],
    [111, "111 файлов"],
    [112, "112 файлов"],
    [1004, "1\u00a0004 файла"],
  ])("%d reads %j", (count, label) => {
    expect(fileCountLabel(count)).toBe(label);
  });
});

describe("start screen", () => {
  it("has the focus in the composer when it opens", async () => {
    await openHome();
    expect(document.activeElement).toHaveClass("zv-composer__input");
  });

  it("greets by the first word of the account's name", async () => {
    await openHome();
    expect(screen.getByRole("heading", { level: 1 })).toHaveTextContent(
      "Над чем поработаем, Анна?",
    );
    expect(screen.getByText("Локальные проекты, Git и 18 нейросетей в одном пульте")).toBeVisible();
  });

  it("puts a quick task's prompt into the draft without sending it", async () => {
    const { core, store } = await openHome();
    fireEvent.click(screen.getByTestId("quick-task-bugs"));
    expect(store.getState().draft).toBe(
      "Проведи инженерное ревью кода: найди потенциальные баги, гонки и ошибки обработки крайних случаев, предложи исправления.",
    );
    expect(store.getState().screen).toBe("home");
    expect(core.callsOf("local_save_message")).toHaveLength(0);
    expect(screen.getByTestId("quick-task-arch")).toHaveTextContent(
      "Архитектура и планРазберу структуру кода, выделю узкие места и составлю чёткий план.",
    );
  });

  it("lists the first six of eight projects with their chips, and opens one by press or key", async () => {
    const projects = Array.from({ length: 8 }, (_, i) =>
      project(`/work/p${i}`, `p${i}`, {
        stack: i === 0 ? "Rust" : "",
        git_branch: i === 0 ? "main" : "",
        file_count: i === 0 ? 22 : 0,
      }),
    );
    const { store } = await openHome({ projects });
    const card = screen.getByTestId("home-projects");
    expect(within(card).getByRole("heading")).toHaveTextContent("Локальные проекты8");
    const rows = within(card).getAllByTestId("home-project");
    expect(rows).toHaveLength(6);
    expect(rows[0]).toHaveTextContent("p0/work/p0Rustmain22 файла");
    expect(rows[1]).toHaveTextContent("Папка");
    expect(within(rows[0] as HTMLElement).getByTestId("home-project-active")).toBeInTheDocument();
    expect(within(rows[1] as HTMLElement).queryByTestId("home-project-active")).toBeNull();

    // Each row's name is a real button, so Tab reaches it and Enter or Space presses it.
    const openButton = within(rows[3] as HTMLElement).getAllByRole("button")[0] as HTMLElement;
    expect(openButton).toHaveTextContent("p3");
    await act(async () => {
      fireEvent.click(openButton);
      await settle();
    });
    expect(store.getState()).toMatchObject({ screen: "workspace" });
    expect(store.getState().activeProject?.path).toBe("/work/p3");

    act(() => {
      store.showScreen("home");
    });
    await act(async () => {
      fireEvent.click(
        within(screen.getByTestId("home-projects")).getAllByTestId(
          "home-project",
        )[4] as HTMLElement,
      );
      await settle();
    });
    expect(store.getState().activeProject?.path).toBe("/work/p4");
  });

  it("removes a project without asking and without opening it", async () => {
    const { core, store } = await openHome({
      projects: [project("/work/a", "a"), project("/work/b", "b")],
    });
    const rows = screen.getAllByTestId("home-project");
    fireEvent.click(within(rows[1] as HTMLElement).getByTitle("Убрать из списка"));
    expect(store.getState().projects.map((entry) => entry.path)).toEqual(["/work/a"]);
    expect(store.getState().screen).toBe("home");
    expect(core.callsOf("local_remove_project")).toHaveLength(1);
    expect(screen.getAllByTestId("home-project")).toHaveLength(1);
  });

  it("invites to open a folder when no project is remembered", async () => {
    const { core } = await openHome({ picked: () => Promise.resolve(null) });
    const card = screen.getByTestId("home-projects");
    expect(card).toHaveTextContent("На диске пока не добавлено ни одного проекта");
    expect(card).toHaveTextContent(
      "Откройте любую локальную папку — Zelvorant определит стек, Git-ветку, файлы и сохранит рабочие сессии в локальную SQLite БД.",
    );
    expect(within(card).getByRole("heading")).toHaveTextContent(/^Локальные проекты$/);
    await act(async () => {
      fireEvent.click(within(card).getByText("Выбрать папку на компьютере…"));
      await settle();
    });
    await act(async () => {
      fireEvent.click(within(card).getByText("Открыть папку проекта"));
      await settle();
    });
    expect(core.callsOf("pick_project_folder")).toHaveLength(2);
  });
});
