import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { BrowserAuthResult, SystemInfo } from "../../bridge";
import { installTestBridge, removeTestBridge, type RecordedCall } from "../../bridge/testBridge";
import { AUTH_CALLBACK_EVENT } from "../../bridge/events";
import { DEFAULT_GATEWAY_URL } from "../../gateway/gatewayUrl";
import { POLL_INTERVAL_MS } from "./browserSignIn";
import { HAND_OVER_DELAY_MS, SignInScreen } from "./SignInScreen";

const SYSTEM: SystemInfo = {
  os: "windows",
  arch: "x86_64",
  username: "u",
  hostname: "",
  home_dir: "",
};
const SESSION = { url: "http://127.0.0.1:3000/auth/desktop?mode=login", state: "S1", port: 45001 };

/** A core that starts sign-ins and answers polls from `pending`. */
function fakeCore() {
  const state = { pending: null as BrowserAuthResult | null, startFails: false, pollDelayMs: 0 };
  const test = installTestBridge((call: RecordedCall) => {
    switch (call.name) {
      case "start_browser_auth":
        return state.startFails
          ? Promise.reject("Не удалось открыть локальный порт: busy")
          : Promise.resolve({ ...SESSION, url: `${String(call.args["siteUrl"])}/auth/desktop` });
      case "poll_browser_auth":
        return new Promise((resolve) => {
          setTimeout(() => {
            const result = state.pending?.state === call.args["state"] ? state.pending : null;
            if (result) state.pending = null;
            resolve(result);
          }, state.pollDelayMs);
        });
      default:
        return Promise.resolve(null);
    }
  });
  const names = () => test.calls.map((c) => c.name);
  return { ...test, state, names };
}

function renderScreen(gatewayUrl = "http://localhost:8787") {
  const completeSignIn = vi.fn();
  const view = render(
    <SignInScreen
      gatewayUrl={gatewayUrl}
      gatewayOnline
      systemInfo={SYSTEM}
      theme="dark"
      onToggleTheme={() => undefined}
      completeSignIn={completeSignIn}
    />,
  );
  return { completeSignIn, ...view };
}

async function tick(ms = 0) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

async function startBrowserLogin() {
  fireEvent.click(screen.getByRole("button", { name: /Войти через браузер/ }));
  await tick();
}

describe("browser sign-in on the screen", () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    cleanup();
    removeTestBridge();
    vi.useRealTimers();
  });

  it("starts at the local site for a local gateway and shows the waiting card", async () => {
    const core = fakeCore();
    renderScreen(" http://localhost:8787/ ");
    await startBrowserLogin();
    expect(core.calls.find((c) => c.name === "start_browser_auth")?.args).toEqual({
      mode: "login",
      siteUrl: "http://127.0.0.1:3000",
    });
    expect(screen.getByTestId("signin-subtitle")).toHaveTextContent(
      "Завершите вход в открывшемся окне браузера",
    );
    expect(screen.getByText("Ожидаем подтверждение в браузере")).toBeInTheDocument();
    expect(
      screen.getByText(
        "Подтвердите вход на 127.0.0.1:3000 — сессия передастся в приложение автоматически.",
      ),
    ).toBeInTheDocument();
    expect(screen.getByTestId("keycap-logo")).toHaveAttribute("data-mood", "waiting");
  });

  it("starts registration at the product's site for any other gateway", async () => {
    const core = fakeCore();
    renderScreen("https://gw.example.test");
    fireEvent.click(screen.getByRole("button", { name: /Создать аккаунт в браузере/ }));
    await tick();
    expect(core.calls.find((c) => c.name === "start_browser_auth")?.args).toEqual({
      mode: "register",
      siteUrl: DEFAULT_GATEWAY_URL,
    });
    const domain = new URL(DEFAULT_GATEWAY_URL).host;
    expect(
      screen.getByText(
        `Создайте аккаунт на ${domain} — сразу после этого Zelvorant Studio откроется автоматически.`,
      ),
    ).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Открыть браузер снова" }));
    await tick();
    expect(core.bridge.openUrl).toHaveBeenCalledWith(`${DEFAULT_GATEWAY_URL}/auth/desktop`);
  });

  it("finishes once when the event and the poll deliver the same sign-in, then hands over after 420 ms", async () => {
    const core = fakeCore();
    const { completeSignIn } = renderScreen();
    await startBrowserLogin();
    const result = { state: "S1", token: "tok-1", name: "Анна" };
    core.state.pending = result;
    core.state.pollDelayMs = 2;
    await tick(POLL_INTERVAL_MS - 1);
    // The poll goes out at 650 ms, the event arrives at 651 ms, the poll's answer at 652 ms.
    setTimeout(() => {
      core.emit(AUTH_CALLBACK_EVENT, result);
    }, 2);
    await tick(5);
    expect(core.names().filter((n) => n === "poll_browser_auth")).toHaveLength(1);
    expect(screen.getByTestId("signin-subtitle")).toHaveTextContent("Добро пожаловать, Анна");
    expect(screen.getByText("Вход подтверждён")).toBeInTheDocument();
    expect(screen.getByTestId("keycap-logo")).toHaveAttribute("data-mood", "success");

    await tick(HAND_OVER_DELAY_MS - 10);
    expect(completeSignIn).not.toHaveBeenCalled();
    await tick(10);
    expect(completeSignIn).toHaveBeenCalledTimes(1);
    expect(completeSignIn).toHaveBeenCalledWith("tok-1", "Анна");

    // Waiting ended: no more polls, and a late event changes nothing.
    const polls = core.names().length;
    act(() => {
      core.emit(AUTH_CALLBACK_EVENT, result);
    });
    await tick(POLL_INTERVAL_MS * 3);
    expect(core.names().length).toBe(polls);
    expect(completeSignIn).toHaveBeenCalledTimes(1);
  });

  it("greets by the product's name when the sign-in brings no name", async () => {
    const core = fakeCore();
    const { completeSignIn } = renderScreen();
    await startBrowserLogin();
    core.state.pending = { state: "S1", token: "tok-2", name: "" };
    await tick(POLL_INTERVAL_MS + 1);
    expect(screen.getByTestId("signin-subtitle")).toHaveTextContent("Добро пожаловать, Zelvorant");
    await tick(HAND_OVER_DELAY_MS);
    expect(completeSignIn).toHaveBeenCalledWith("tok-2", undefined);
  });

  it("ignores a result for another state", async () => {
    const core = fakeCore();
    const { completeSignIn } = renderScreen();
    await startBrowserLogin();
    act(() => {
      core.emit(AUTH_CALLBACK_EVENT, { state: "older", token: "t", name: "" });
    });
    await tick(HAND_OVER_DELAY_MS);
    expect(completeSignIn).not.toHaveBeenCalled();
    expect(screen.getByTestId("signin-waiting")).toBeInTheDocument();
  });

  it("stays on the entry card when the browser confirms after a cancel", async () => {
    const core = fakeCore();
    const { completeSignIn } = renderScreen();
    await startBrowserLogin();
    fireEvent.click(screen.getByRole("button", { name: "Отмена" }));
    // The confirmation races the cancel: it arrives before the core answered it.
    act(() => {
      core.emit(AUTH_CALLBACK_EVENT, { state: "S1", token: "late", name: "" });
    });
    await tick();
    expect(core.names()).toContain("cancel_browser_auth");
    expect(screen.getByTestId("signin-entry")).toBeInTheDocument();
    core.state.pending = { state: "S1", token: "late", name: "" };
    await tick(POLL_INTERVAL_MS * 3 + HAND_OVER_DELAY_MS);
    expect(completeSignIn).not.toHaveBeenCalled();
    expect(core.names()).not.toContain("poll_browser_auth");
  });

  it("cancels the browser sign-in when the screen goes away", async () => {
    const core = fakeCore();
    const { unmount } = renderScreen();
    await startBrowserLogin();
    const before = core.names().filter((n) => n === "cancel_browser_auth").length;
    unmount();
    await tick();
    expect(core.names().filter((n) => n === "cancel_browser_auth")).toHaveLength(before + 1);
  });

  it("shows the fixed text when the core refuses to start, and stays on the entry card", async () => {
    const core = fakeCore();
    core.state.startFails = true;
    renderScreen();
    await startBrowserLogin();
    expect(screen.getByTestId("signin-error")).toHaveTextContent(
      "Не удалось открыть браузер для входа",
    );
    expect(screen.getByRole("button", { name: /Войти через браузер/ })).toBeEnabled();
    // Unfolding the direct form clears the error.
    fireEvent.click(screen.getByRole("button", { name: /Или войти по email/ }));
    expect(screen.queryByTestId("signin-error")).toBeNull();
  });

  it("opens the site's login page outside the native shell and stays on the entry card", async () => {
    const open = vi.spyOn(window, "open").mockReturnValue(null);
    renderScreen();
    await startBrowserLogin();
    expect(open).toHaveBeenCalledWith(
      "http://127.0.0.1:3000/login",
      "_blank",
      "noopener,noreferrer",
    );
    expect(screen.getByTestId("signin-entry")).toBeInTheDocument();
  });
});

describe("the screen's header", () => {
  afterEach(() => {
    cleanup();
    removeTestBridge();
  });

  it.each([
    [true, "dark", "Zelvorant", "Светлая тема"],
    [false, "light", "Offline", "Тёмная тема"],
  ] as const)("online %s, theme %s", (online, theme, label, themeTip) => {
    const toggle = vi.fn();
    render(
      <SignInScreen
        gatewayUrl=""
        gatewayOnline={online}
        systemInfo={null}
        theme={theme}
        onToggleTheme={toggle}
        completeSignIn={vi.fn()}
      />,
    );
    const header = screen.getByTestId("signin-header");
    expect(header).toHaveTextContent(label);
    fireEvent.click(screen.getByRole("button", { name: themeTip }));
    expect(toggle).toHaveBeenCalledTimes(1);
  });

  it("opens the site's forgot-password page from the login tab", async () => {
    const core = installTestBridge();
    render(
      <SignInScreen
        gatewayUrl="http://127.0.0.1:8787"
        gatewayOnline
        systemInfo={null}
        theme="dark"
        onToggleTheme={vi.fn()}
        completeSignIn={vi.fn()}
      />,
    );
    fireEvent.click(screen.getByRole("button", { name: /Или войти по email/ }));
    fireEvent.click(screen.getByRole("button", { name: "Забыли пароль?" }));
    await waitFor(() => {
      expect(core.bridge.openUrl).toHaveBeenCalledWith("http://127.0.0.1:3000/forgot-password");
    });
  });

  it("toggles maximise by double click and names the button by the state", async () => {
    const core = installTestBridge();
    core.bridge.window.mockImplementation((op) => Promise.resolve(op === "toggle_maximize"));
    render(
      <SignInScreen
        gatewayUrl=""
        gatewayOnline
        systemInfo={null}
        theme="dark"
        onToggleTheme={vi.fn()}
        completeSignIn={vi.fn()}
      />,
    );
    expect(await screen.findByRole("button", { name: "Развернуть" })).toBeInTheDocument();
    fireEvent.doubleClick(screen.getByTestId("signin-header"));
    expect(await screen.findByRole("button", { name: "Восстановить" })).toBeInTheDocument();
    expect(core.bridge.window).toHaveBeenCalledWith("toggle_maximize");
  });
});
