import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";

import { startGatewayDouble, type GatewayDouble } from "../../../../tools/gateway-double.mjs";
import { App } from "../../App";
import { removeTestBridge } from "../../bridge/testBridge";
import { signInWithPassword } from "../../gateway/accountApi";
import { AppStore } from "../../shell/appStore";
import {
  installTestCore,
  pointOllamaNowhere,
  project,
  settle,
  stateReaches,
  type TestCoreOptions,
} from "../../shell/testCore";
import { accountInitial, planLine } from "./accountSummary";

const ACCOUNT = { name: "Анна Петрова", email: "anna@example.test", password: "secret-1" };
let gateway: GatewayDouble;

beforeAll(async () => {
  gateway = await startGatewayDouble({ sitePort: null });
});
afterAll(() => gateway.close());
beforeEach(() => {
  gateway.control({ reset: true, accounts: [ACCOUNT] });
  localStorage.clear();
  pointOllamaNowhere();
});
afterEach(() => {
  removeTestBridge();
});

async function validToken(): Promise<string> {
  return (await signInWithPassword(gateway.url, ACCOUNT.email, ACCOUNT.password)).token;
}

/** Boots the whole interface, signed in unless the options say otherwise, and opens the Deck. */
async function openDeck(options: TestCoreOptions) {
  const kv = options.kv ?? { gateway_url: gateway.url, auth_token: await validToken() };
  const core = installTestCore({ ...options, kv });
  const store = new AppStore({ wait: () => Promise.resolve() });
  render(<App store={store} />);
  await act(() => stateReaches(store, (state) => !state.booting));
  act(() => {
    store.showWorkspace("vibe");
  });
  await act(() => settle());
  return { core, store };
}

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
    const token = await validToken();
    // The account request fails once: the shell stays, signed in without a known account.
    gateway.control({ answers: [{ path: "/v1/account", status: 500, json: { error: "boom" } }] });
    const { store } = await openDeck({ kv: { gateway_url: gateway.url } });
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
