import { act, fireEvent, screen, within } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import { gatewayForTests, TEST_ACCOUNT as ACCOUNT } from "../../shell/testApp";
import { project, settle, storedSession, type TestCoreOptions } from "../../shell/testCore";
import { accountInitial, planLine } from "./accountSummary";
import { SEARCH_PAUSE_MS } from "./useMessageSearch";

const gateway = gatewayForTests();

/** Boots the whole interface, signed in unless the options say otherwise, and opens the Deck. */
async function openDeck(options: TestCoreOptions) {
  const booted = await gateway.bootApp(options);
  act(() => {
    booted.store.showWorkspace("vibe");
  });
  await act(() => settle());
  return booted;
}

function message(id: string, sessionId: string, content: string) {
  return {
    id,
    session_id: sessionId,
    role: "user",
    content,
    created_at: 1_700_000_000_001,
    model_id: null,
    reasoning_effort: null,
    route_meta_json: null,
    error: null,
  };
}

describe("every stored session", () => {
  it("pages through the sessions beyond the first hundred as the list scrolls", async () => {
    const sessions = Array.from({ length: 130 }, (_, at) =>
      storedSession(`s${String(at).padStart(3, "0")}`, { updated_at: 10_000 - at }),
    );
    const { store } = await openDeck({ sessions });
    // jsdom lays nothing out: a list with no height counts as near its end,
    // so the sidebar reads on until every stored session is listed.
    await act(() => settle(200));
    const listed = store.getState().sessions.filter((session) => session.persisted);
    expect(listed).toHaveLength(130);
    expect(new Set(listed.map((session) => session.id)).size).toBe(130);
    expect(store.getState().sessionsNext).toBeNull();
  }, 30_000);

  it("opens a session found by the text of its messages", async () => {
    const sessions = ["s000", "s001", "s100"].map((id) => storedSession(id));
    const { store } = await openDeck({
      sessions,
      messages: [message("m-last", "s100", "редкое слово")],
    });
    fireEvent.click(screen.getByTestId("sidebar-search"));
    await act(async () => {
      fireEvent.change(screen.getByPlaceholderText("Поиск по сессиям…"), {
        target: { value: "редкое" },
      });
      await settle(SEARCH_PAUSE_MS + 60);
    });
    await act(async () => {
      fireEvent.click(screen.getByText("Сессия s100"));
      await settle();
    });
    expect(store.getState().activeSessionId).toBe("s100");
    const opened = store.getState().sessions.find((session) => session.id === "s100");
    expect(opened?.messages.map((entry) => entry.content)).toEqual(["редкое слово"]);
  });
});

describe("account summary", () => {
  it.each([
    ["Анна Петрова", "А"],
    ["  ëlise", "Ë"],
    ["🦊 Fox", "🦊"],
    ["", "?"],
  ])("the badge of %j reads %j", (name, initial) => {
    expect(accountInitial(name)).toBe(initial);
  });

  it("writes the plan with the five-hour share, or the plan alone without a window", () => {
    const window = { label: "", used_units: 0, limit_units: 0, used_percent: 42, resets_in: "" };
    expect(planLine({ plan: "Pro", five_hour_window: window })).toBe("Pro · 5ч: 42%");
    expect(planLine({ plan: "Pro", five_hour_window: null })).toBe("Pro");
  });
});

describe("Deck sidebar", () => {
  it("shows the signed-in account and opens its settings", async () => {
    const { store } = await openDeck({});
    const footer = screen.getByTestId("sidebar-account");
    expect(footer).toHaveTextContent("А");
    expect(footer).toHaveTextContent(ACCOUNT.name);
    expect(footer).toHaveTextContent("Pro · 5ч: 0%");
    expect(screen.queryByTestId("sidebar-signin")).toBeNull();
    fireEvent.click(within(footer).getByTitle("Настройки аккаунта"));
    expect(store.getState()).toMatchObject({ screen: "settings", settingsTab: "account" });
  });

  it("offers the sign-in dialog while the account is not known", async () => {
    const token = await gateway.validToken();
    // The account request fails once: the shell stays, signed in without a known account.
    gateway.double.control({
      answers: [{ path: "/v1/account", status: 500, json: { error: "boom" } }],
    });
    const { store } = await openDeck({ kv: { gateway_url: gateway.double.url } });
    expect(screen.getByTestId("signin-screen")).toBeInTheDocument();
    await act(() => store.completeSignIn(token));
    act(() => {
      store.showWorkspace("vibe");
    });
    expect(store.getState()).toMatchObject({ authenticated: true, account: null });

    const signIn = screen.getByTestId("sidebar-signin");
    expect(signIn).toHaveTextContent("Войти в Zelvorant");
    expect(signIn).toHaveTextContent("Синхронизация и облачные модели");
    fireEvent.click(signIn);
    expect(screen.getByTestId("signin-dialog")).toBeInTheDocument();
    fireEvent.click(within(screen.getByTestId("signin-dialog")).getByTitle("Закрыть"));
    expect(screen.queryByTestId("signin-dialog")).toBeNull();

    fireEvent.click(within(screen.getByTestId("deck-sidebar")).getByTitle("Настройки"));
    expect(store.getState()).toMatchObject({ screen: "settings", settingsTab: "appearance" });
  });

  it("switches between every remembered project and opens a new folder", async () => {
    const projects = Array.from({ length: 8 }, (_, i) =>
      project(`/work/p${i}`, `Проект ${i}`, { stack: i === 0 ? "React · TypeScript" : "" }),
    );
    const { core, store } = await openDeck({ projects, picked: () => Promise.resolve(null) });
    const switcher = screen.getByTestId("project-switcher");
    expect(switcher).toHaveTextContent("Проект 0");
    expect(switcher).toHaveTextContent("React · TypeScript");

    fireEvent.click(switcher);
    const list = screen.getByTestId("project-switcher-list");
    const options = within(list).getAllByRole("option");
    expect(options).toHaveLength(8);
    expect(options[0]).toHaveAttribute("aria-selected", "true");
    expect(within(list).getByText("Открыть папку…")).toBeInTheDocument();

    fireEvent.keyDown(document, { key: "Escape" });
    expect(screen.queryByTestId("project-switcher-list")).toBeNull();

    fireEvent.click(switcher);
    await act(async () => {
      fireEvent.click(within(screen.getByTestId("project-switcher-list")).getByText("Проект 5"));
      await settle();
    });
    expect(store.getState().activeProject?.path).toBe("/work/p5");
    expect(screen.getByTestId("project-switcher")).toHaveTextContent("Рабочая папка не выбрана");
    expect(screen.queryByTestId("project-switcher-list")).toBeNull();

    fireEvent.click(screen.getByTestId("project-switcher"));
    await act(async () => {
      fireEvent.click(screen.getByText("Открыть папку…"));
      await settle();
    });
    expect(core.callsOf("pick_project_folder")).toHaveLength(1);
  });

  it("names the project to choose when there is none", async () => {
    await openDeck({});
    const switcher = screen.getByTestId("project-switcher");
    expect(switcher).toHaveTextContent("Выбрать проект");
    expect(switcher).toHaveTextContent("Рабочая папка не выбрана");
    expect(screen.queryByTestId("sidebar-git")).toBeNull();
  });

  it("shows the branch, and the line totals only when files changed", async () => {
    const changed = {
      is_repo: true,
      branch: "feature/login",
      files: [{ path: "a.ts", status: "M", added: 7, deleted: 2 }],
      total_added: 7,
      total_deleted: 2,
    };
    await openDeck({
      projects: [project("/work/app", "app")],
      gitStatus: { "/work/app": changed },
    });
    const line = screen.getByTestId("sidebar-git");
    expect(line).toHaveTextContent("feature/login");
    expect(within(line).getByTitle("Открыть изменения Git")).toHaveTextContent("+7-2");
  });

  it("starts a new task and hides with the sidebar toggle", async () => {
    const { store } = await openDeck({});
    act(() => {
      store.setDraft("черновик");
    });
    expect(screen.getByTestId("sidebar-new-task")).toHaveTextContent("Новая задачаCtrl+N");
    fireEvent.click(screen.getByTestId("sidebar-new-task"));
    // The new task starts from an empty draft in the workspace.
    expect(store.getState()).toMatchObject({ draft: "", screen: "workspace" });

    fireEvent.keyDown(window, { key: "b", code: "KeyB", ctrlKey: true });
    expect(store.getState().sidebarOpen).toBe(false);
    expect(screen.queryByTestId("deck-sidebar")).toBeNull();
    expect(screen.getByTestId("deck-view")).toBeInTheDocument();
  });
});

describe("Deck sessions", () => {
  it("finds sessions by title, and by the text of any stored message", async () => {
    const { store } = await openDeck({
      sessions: [
        storedSession("s1", { title: "Fix login" }),
        storedSession("s2", { title: "Отчёт", message_count: 1 }),
        storedSession("s3", { title: "Кэш", pinned: true }),
      ],
      messages: [message("m1", "s2", "починить fixture")],
    });
    const list = () => screen.getByTestId("session-list");
    expect(within(list()).getByText("Закреплённые")).toBeInTheDocument();
    expect(within(list()).getByText("Сессии").parentElement).toHaveTextContent("Сессии2");
    expect(
      within(list())
        .getAllByTestId("session-row")
        .map((row) => row.textContent),
    ).toEqual(["Кэш", "Fix login", "Отчёт"]);

    fireEvent.click(screen.getByTestId("sidebar-search"));
    const field = screen.getByPlaceholderText("Поиск по сессиям…");
    expect(field).toHaveFocus();
    fireEvent.change(field, { target: { value: "fix" } });
    expect(
      within(list())
        .getAllByTestId("session-row")
        .map((row) => row.textContent),
    ).toEqual(["Fix login"]);

    // A word of a stored message finds its session without opening it, once
    // the typing pauses, with a snippet of the message.
    await act(async () => {
      fireEvent.change(field, { target: { value: "fixture" } });
      await settle(SEARCH_PAUSE_MS + 60);
    });
    expect(
      within(list())
        .getAllByTestId("session-row")
        .map((row) => row.querySelector(".zv-session__title")?.textContent),
    ).toEqual(["Отчёт"]);
    expect(within(list()).getByTestId("session-snippet")).toHaveTextContent("починить fixture");
    fireEvent.change(field, { target: { value: "" } });
    expect(within(list()).getAllByTestId("session-row")).toHaveLength(3);
    expect(store.getState().activeSessionId).not.toBe("s2");
    fireEvent.change(field, { target: { value: "нет такого" } });
    expect(
      screen.getByText(
        "Здесь появятся ваши диалоги. Напишите первую задачу — история сохранится автоматически.",
      ),
    ).toBeInTheDocument();
  });

  it("pins, unpins and deletes from a row without asking", async () => {
    const { core, store } = await openDeck({
      sessions: [
        storedSession("s1", { title: "Fix login" }),
        storedSession("s2", { title: "Кэш" }),
      ],
    });
    const row = () => screen.getByText("Кэш").closest("li") as HTMLElement;
    await act(async () => {
      fireEvent.click(within(row()).getByTitle("Закрепить"));
      await settle();
    });
    expect(screen.getByText("Закреплённые")).toBeInTheDocument();
    await act(async () => {
      fireEvent.click(within(row()).getByTitle("Открепить"));
      await settle();
    });
    expect(screen.queryByText("Закреплённые")).toBeNull();
    await act(async () => {
      fireEvent.click(within(row()).getByTitle("Удалить сессию"));
      await settle();
    });
    expect(screen.queryByText("Кэш")).toBeNull();
    expect(store.getState().sessions.some((session) => session.id === "s2")).toBe(false);
    expect(core.callsOf("local_delete_session")).toHaveLength(1);
  });

  it("enters and leaves a private chat from the sidebar and the banner", async () => {
    const { store } = await openDeck({});
    fireEvent.click(screen.getByTestId("sidebar-private"));
    expect(screen.getByTestId("sidebar-private")).toHaveAttribute("aria-pressed", "true");
    expect(screen.getByTestId("private-banner")).toHaveTextContent(
      "Приватный чат · история не сохраняется",
    );
    expect(screen.getByTestId("deck-invitation")).not.toHaveTextContent("Пульт Zelvorant готов");
    expect(store.getState().notice).toBe("Открыт приватный чат (только RAM)");
    fireEvent.click(screen.getByTitle("Выключить приватный режим"));
    expect(screen.queryByTestId("private-banner")).toBeNull();
    expect(screen.getByTestId("deck-invitation")).toHaveTextContent("Пульт Zelvorant готов");
  });

  it("invites to the first task of a project and puts a quick prompt into the draft", async () => {
    const { store } = await openDeck({
      projects: [project("/work/app", "app", { stack: "Rust", git_branch: "main", file_count: 1 })],
    });
    const invitation = screen.getByTestId("deck-invitation");
    expect(within(invitation).getByRole("heading")).toHaveTextContent("Работаем с app");
    expect(invitation).toHaveTextContent(
      "Rust · ветка main · 1 файл. Ответы и патчи можно применять прямо в файлы.",
    );
    fireEvent.click(within(invitation).getByText("Разобрать структуру проекта"));
    expect(store.getState().draft).toBe(
      "Изучи структуру текущего проекта и кратко опиши ключевые модули и их связи.",
    );
  });
});
