import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";

import { startGatewayDouble, type GatewayDouble } from "../../../tools/gateway-double.mjs";
import { removeTestBridge } from "../bridge/testBridge";
import { signInWithPassword } from "../gateway/accountApi";
import { setLocale } from "../i18n";
import { AppStore } from "./appStore";
import { AppStoreProvider } from "./AppStoreContext";
import { installTestCore, pointOllamaNowhere, settle, stateReaches } from "./testCore";
import { TitleBar } from "./TitleBar";
import { useShortcuts } from "./useShortcuts";

const ACCOUNT = { name: "Анна", email: "anna@example.test", password: "secret-1" };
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
  act(() => {
    setLocale("ru");
  });
  removeTestBridge();
});

function WithShortcuts({ store }: { store: AppStore }) {
  useShortcuts(store);
  return <TitleBar />;
}

async function renderBar(store = new AppStore()) {
  render(
    <AppStoreProvider store={store}>
      <WithShortcuts store={store} />
    </AppStoreProvider>,
  );
  // The bar reads the window's maximised state once it is shown.
  await act(() => settle(0));
  return store;
}

const title = (testId: string) => screen.getByTestId(testId).getAttribute("title");

describe("title bar", () => {
  it("shows every control with its tooltip and acts on the state", async () => {
    const core = installTestCore();
    const store = await renderBar();
    await act(() => settle());

    expect(title("titlebar-home")).toBe("Стартовый экран — Zelvorant");
    expect(screen.getByTestId("mode-deck")).toHaveTextContent("Пульт");
    expect(screen.getByTestId("mode-ide")).toHaveTextContent("IDE");
    expect(screen.queryByTestId("sidebar-toggle")).toBeNull();
    expect(title("gateway-pill")).toBe("Локальный режим — шлюз не в сети");
    expect(screen.getByTestId("gateway-pill")).toHaveTextContent("Offline");
    expect(title("theme-toggle")).toBe("Светлая тема (Бумага)");
    expect(title("settings-button")).toBe("Настройки");
    expect(title("window-minimize")).toBe("Свернуть");
    expect(title("window-maximize")).toBe("Развернуть");
    expect(title("window-close")).toBe("Закрыть");

    fireEvent.click(screen.getByTestId("mode-ide"));
    expect(store.getState()).toMatchObject({ screen: "workspace", workspaceMode: "ide" });
    expect(screen.getByTestId("mode-ide")).toHaveAttribute("aria-pressed", "true");
    expect(screen.getByTestId("mode-deck")).toHaveAttribute("aria-pressed", "false");
    expect(title("sidebar-toggle")).toBe("Скрыть боковую панель (Ctrl+B)");
    fireEvent.click(screen.getByTestId("sidebar-toggle"));
    expect(title("sidebar-toggle")).toBe("Показать боковую панель (Ctrl+B)");

    fireEvent.click(screen.getByTestId("theme-toggle"));
    expect(store.getState().theme).toBe("light");
    expect(title("theme-toggle")).toBe("Тёмная тема (Уголь)");
    expect(core.kv["theme"]).toBe("light");

    act(() => {
      store.openSettings("about");
    });
    fireEvent.click(screen.getByTestId("settings-button"));
    expect(store.getState()).toMatchObject({ screen: "settings", settingsTab: "appearance" });
    expect(screen.getByTestId("settings-button")).toHaveAttribute("aria-pressed", "true");
    act(() => {
      store.openSettings("about");
    });
    fireEvent.click(screen.getByTestId("gateway-pill"));
    expect(store.getState().settingsTab).toBe("appearance");
    expect(screen.getByTestId("mode-ide")).toHaveAttribute("aria-pressed", "false");

    fireEvent.click(screen.getByTestId("titlebar-home"));
    expect(store.getState().screen).toBe("home");
  });

  it("drives the window and shows restore while maximised", async () => {
    const core = installTestCore();
    let maximized = true;
    core.bridge.window.mockImplementation((operation) => {
      if (operation === "toggle_maximize") maximized = !maximized;
      return Promise.resolve(operation === "close" || operation === "minimize" ? null : maximized);
    });
    await renderBar();
    await act(() => settle());
    expect(title("window-maximize")).toBe("Восстановить");
    fireEvent.click(screen.getByTestId("window-maximize"));
    await act(() => settle());
    expect(title("window-maximize")).toBe("Развернуть");
    fireEvent.doubleClick(screen.getByTestId("titlebar"));
    await act(() => settle());
    expect(title("window-maximize")).toBe("Восстановить");
    fireEvent.click(screen.getByTestId("window-minimize"));
    fireEvent.click(screen.getByTestId("window-close"));
    // Without unsaved text the window closes once that is known.
    await act(() => settle());
    fireEvent.mouseDown(screen.getByTestId("titlebar"), { button: 0, detail: 1 });
    // A press on a control is not a drag.
    fireEvent.mouseDown(screen.getByTestId("mode-deck"), { button: 0, detail: 1 });
    expect(core.bridge.window.mock.calls.map(([operation]) => operation)).toEqual([
      "is_maximized",
      "toggle_maximize",
      "toggle_maximize",
      "minimize",
      "close",
      "start_drag",
    ]);
  });

  it("switching the language changes the texts and tooltips at once", async () => {
    installTestCore();
    const store = await renderBar();
    act(() => {
      store.showWorkspace("vibe");
      setLocale("de");
    });
    expect(screen.getByTestId("mode-deck")).toHaveTextContent("Pult");
    expect(title("sidebar-toggle")).toBe("Seitenleiste ausblenden (Strg+B)");
    expect(title("titlebar-home")).toBe("Startbildschirm — Zelvorant");
    act(() => {
      setLocale("en");
    });
    expect(screen.getByTestId("mode-deck")).toHaveTextContent("Deck");
    expect(title("sidebar-toggle")).toBe("Hide Sidebar (Ctrl+B)");
    expect(title("window-close")).toBe("Close");
  });

  it("shows the five-hour usage when signed in, in the accent colour from 85 %", async () => {
    installTestCore({ kv: { gateway_url: gateway.url } });
    const store = await renderBar();
    const stop = store.start();
    await act(() => stateReaches(store, (state) => !state.booting));
    expect(screen.queryByTestId("usage-pill")).toBeNull();
    const { token } = await signInWithPassword(gateway.url, ACCOUNT.email, ACCOUNT.password);
    await act(() => store.completeSignIn(token));
    const pill = screen.getByTestId("usage-pill");
    expect(pill).toHaveAttribute("title", "Лимиты и тариф");
    expect(pill).toHaveTextContent(/^5ч: \d+(\.\d+)?%$/);
    expect(screen.getByTestId("gateway-pill")).toHaveTextContent("Live");
    expect(title("gateway-pill")).toBe("Шлюз Zelvorant подключён");

    const account = store.getState().account;
    if (!account) throw new Error("not signed in");
    gateway.control({
      answers: [
        {
          path: "/v1/account",
          json: {
            authenticated: true,
            account: {
              ...account,
              five_hour_window: { ...account.five_hour_window, used_percent: 85 },
            },
          },
        },
      ],
    });
    await act(() => store.refreshGatewayState());
    expect(pill).toHaveTextContent("5ч: 85%");
    expect(pill.querySelector(".zv-titlebar__percent--high")).not.toBeNull();
    stop();
  });
});

describe("keyboard shortcuts", () => {
  const press = (key: string, init: KeyboardEventInit = { ctrlKey: true }) => {
    const event = new KeyboardEvent("keydown", { key, cancelable: true, ...init });
    act(() => {
      window.dispatchEvent(event);
    });
    return event.defaultPrevented;
  };

  it("act only with Ctrl or Meta and prevent the browser's own action", async () => {
    installTestCore();
    const store = await renderBar();

    expect(press("2")).toBe(true);
    expect(store.getState()).toMatchObject({ screen: "workspace", workspaceMode: "ide" });
    expect(press("1", { metaKey: true })).toBe(true);
    expect(store.getState()).toMatchObject({ screen: "workspace", workspaceMode: "vibe" });

    act(() => {
      store.openSettings();
    });
    expect(press("B")).toBe(true);
    expect(store.getState()).toMatchObject({ screen: "settings", sidebarOpen: false });
    expect(press("b")).toBe(true);
    expect(store.getState().sidebarOpen).toBe(true);
    // The physical key counts in another keyboard layout.
    expect(press("и", { ctrlKey: true, code: "KeyB" })).toBe(true);
    expect(store.getState().sidebarOpen).toBe(false);

    expect(press("n")).toBe(true);
    expect(store.getState().screen).toBe("workspace");
    expect(store.getState().sessions).toHaveLength(1);

    expect(press("b", {})).toBe(false);
    expect(press("k")).toBe(false);
    expect(store.getState().sidebarOpen).toBe(false);
  });
});
