import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

import { startGatewayDouble, type GatewayDouble } from "../../../../tools/gateway-double.mjs";
import type { ScriptedAnswer } from "../../../../tools/doubles/script.mjs";
import type { SystemInfo } from "../../bridge";
import { CLOSED_PORT_URL } from "../../gateway/testChunks";
import { I18nProvider, LocaleState } from "../../i18n";
import { SignInDialog } from "./SignInDialog";
import { SignInScreen } from "./SignInScreen";

const ACCOUNT = { name: "Анна", email: "anna@example.test", password: "secret-1" };
const NO_HOST: SystemInfo = {
  os: "linux",
  arch: "x86_64",
  username: "",
  hostname: "",
  home_dir: "",
};
let gateway: GatewayDouble;

beforeAll(async () => {
  gateway = await startGatewayDouble({ sitePort: null });
});
afterAll(() => gateway.close());
beforeEach(() => {
  gateway.control({ reset: true, accounts: [ACCOUNT] });
});
afterEach(() => {
  cleanup();
});

function script(...answers: ScriptedAnswer[]) {
  gateway.control({ answers });
}

function sent(path: string): Record<string, unknown>[] {
  return gateway
    .requests()
    .filter((r) => r.path === path)
    .map((r) => JSON.parse(r.body) as Record<string, unknown>);
}

function type(element: HTMLElement, value: string) {
  fireEvent.change(element, { target: { value } });
}

function renderScreen(gatewayUrl = gateway.url, locale = new LocaleState("ru")) {
  const completeSignIn = vi.fn();
  render(
    <I18nProvider state={locale}>
      <SignInScreen
        gatewayUrl={gatewayUrl}
        gatewayOnline
        systemInfo={NO_HOST}
        theme="dark"
        onToggleTheme={() => undefined}
        completeSignIn={completeSignIn}
      />
    </I18nProvider>,
  );
  fireEvent.click(screen.getByRole("button", { name: /Или войти по email/ }));
  const form = screen.getByTestId("direct-form");
  const submit = () => {
    fireEvent.click(within(form).getByRole("button", { name: /Войти|Создать аккаунт|Привязать/ }));
  };
  return { completeSignIn, form, submit };
}

function renderDialog(
  gatewayUrl = gateway.url,
  options: { online?: boolean; locale?: LocaleState } = {},
) {
  const completeSignIn = vi.fn();
  const onClose = vi.fn();
  render(
    <I18nProvider state={options.locale ?? new LocaleState("ru")}>
      <SignInDialog
        gatewayUrl={gatewayUrl}
        gatewayOnline={options.online ?? true}
        systemInfo={NO_HOST}
        onClose={onClose}
        completeSignIn={completeSignIn}
      />
    </I18nProvider>,
  );
  const submit = () => {
    const form = screen.getByTestId("signin-dialog-form");
    fireEvent.click(within(form).getByRole("button"));
  };
  return { completeSignIn, onClose, submit };
}

describe("the screen's direct form", () => {
  it("signs in by password, greets by name and hands over after the pause", async () => {
    const { completeSignIn, submit } = renderScreen();
    type(screen.getByPlaceholderText(/^you@/), ` ${ACCOUNT.email} `);
    type(screen.getByPlaceholderText("Пароль"), ACCOUNT.password);
    submit();
    await screen.findByText("Вход подтверждён");
    expect(screen.getByTestId("signin-subtitle")).toHaveTextContent("Добро пожаловать, Анна");
    expect(completeSignIn).not.toHaveBeenCalled();
    await waitFor(() => {
      expect(completeSignIn).toHaveBeenCalledTimes(1);
    });
    expect(completeSignIn).toHaveBeenCalledWith(expect.any(String), "Анна");
    expect(sent("/v1/auth/login")).toEqual([{ email: ACCOUNT.email, password: ACCOUNT.password }]);
  });

  it("refuses a five-character password before any request", async () => {
    const { submit } = renderScreen();
    type(screen.getByPlaceholderText(/^you@/), ACCOUNT.email);
    type(screen.getByPlaceholderText("Пароль"), "12345");
    submit();
    await act(() => new Promise((resolve) => setTimeout(resolve, 50)));
    expect(gateway.requests()).toEqual([]);
    expect(screen.queryByTestId("signin-error")).toBeNull();
    expect(screen.getByRole("button", { name: "Войти" })).toBeEnabled();
  });

  it("registers with the name and e-mail trimmed and greets the new account", async () => {
    const { completeSignIn, submit } = renderScreen();
    fireEvent.click(screen.getByRole("tab", { name: "Регистрация" }));
    expect(screen.queryByText("Забыли пароль?")).toBeNull();
    type(screen.getByPlaceholderText("Имя"), "  Борис ");
    type(screen.getByPlaceholderText(/^you@/), "boris@example.test ");
    type(screen.getByPlaceholderText("Пароль"), " pass-word");
    expect(screen.getByRole("button", { name: "Создать аккаунт" })).toBeInTheDocument();
    submit();
    await screen.findByText("Добро пожаловать, Борис");
    await waitFor(() => {
      expect(completeSignIn).toHaveBeenCalledWith(expect.any(String), "Борис");
    });
    expect(sent("/v1/auth/register")).toEqual([
      { name: "Борис", email: "boris@example.test", password: " pass-word" },
    ]);
  });

  it("pairs with the code typed in lower case and blanks, naming the device the screen's way", async () => {
    script({ method: "POST", path: "/v1/devices/pair", json: { token: "paired", user: {} } });
    const { completeSignIn, submit } = renderScreen();
    fireEvent.click(screen.getByRole("tab", { name: "Код ПК" }));
    const code = screen.getByPlaceholderText("ZV-482910");
    type(code, "  zv-482910 ");
    expect(code).toHaveValue("  ZV-482910 ");
    submit();
    await screen.findByText("Добро пожаловать, Zelvorant");
    expect(sent("/v1/devices/pair")).toEqual([
      { code: "ZV-482910", device_name: "Zelvorant Studio Desktop", platform: "Windows" },
    ]);
    await waitFor(() => {
      expect(completeSignIn).toHaveBeenCalledWith("paired", undefined);
    });
  });

  it.each<[string, ScriptedAnswer | null, string | RegExp]>([
    [
      "a 401 with a JSON error",
      { method: "POST", path: "/v1/auth/login", status: 401, json: { error: "Неверный пароль" } },
      "Неверный пароль",
    ],
    [
      "a 502 with an HTML page",
      { method: "POST", path: "/v1/auth/login", status: 502, body: "<html>Bad gateway</html>" },
      "Ошибка входа (502)",
    ],
    ["the gateway down", null, /fetch failed/i],
  ])("shows %s as one line and keeps the form filled", async (_case, answer, text) => {
    if (answer) script(answer);
    const { submit } = renderScreen(answer ? gateway.url : CLOSED_PORT_URL);
    type(screen.getByPlaceholderText(/^you@/), ACCOUNT.email);
    type(screen.getByPlaceholderText("Пароль"), ACCOUNT.password);
    submit();
    expect(await screen.findByTestId("signin-error")).toHaveTextContent(text);
    expect(screen.getByPlaceholderText("Пароль")).toHaveValue(ACCOUNT.password);
    expect(screen.getByRole("button", { name: "Войти" })).toBeEnabled();
    // Choosing a tab clears the error.
    fireEvent.click(screen.getByRole("tab", { name: "Вход" }));
    expect(screen.queryByTestId("signin-error")).toBeNull();
  });

  it("shows and hides the password, and keeps its fixed Russian texts in another language", () => {
    renderScreen(gateway.url, new LocaleState("de"));
    const password = screen.getByPlaceholderText("Пароль");
    expect(password).toHaveAttribute("type", "password");
    fireEvent.click(screen.getByRole("button", { name: "Показать пароль" }));
    expect(password).toHaveAttribute("type", "text");
    expect(screen.getByRole("button", { name: /Войти через браузер/ })).toBeInTheDocument();
    expect(
      screen.getByText("Войдите или создайте аккаунт, чтобы открыть пульт и IDE"),
    ).toBeInTheDocument();
  });
});

describe("the sign-in dialog", () => {
  it("sends a five-character password, completes the sign-in and closes", async () => {
    script({
      method: "POST",
      path: "/v1/auth/login",
      json: { token: "short-pw", user: { name: "Анна" } },
    });
    const { completeSignIn, onClose, submit } = renderDialog();
    type(screen.getByPlaceholderText("Email"), ` ${ACCOUNT.email}`);
    type(screen.getByPlaceholderText("Пароль"), "12345");
    submit();
    await waitFor(() => {
      expect(onClose).toHaveBeenCalledTimes(1);
    });
    expect(completeSignIn).toHaveBeenCalledWith("short-pw", "Анна");
    expect(completeSignIn.mock.invocationCallOrder[0]).toBeLessThan(
      onClose.mock.invocationCallOrder[0] ?? 0,
    );
    expect(sent("/v1/auth/login")).toEqual([{ email: ACCOUNT.email, password: "12345" }]);
  });

  it("pairs with the code as typed, naming the device the dialog's way", async () => {
    script({
      method: "POST",
      path: "/v1/devices/pair",
      json: { token: "paired", user: { name: "Анна" } },
    });
    const { completeSignIn, submit } = renderDialog();
    fireEvent.click(screen.getByRole("tab", { name: "Код ZV-…" }));
    expect(
      screen.getByText("6-значный код с другого устройства (ПК или телефона)"),
    ).toBeInTheDocument();
    const code = screen.getByPlaceholderText("ZV-482910");
    expect(code).toHaveFocus();
    type(code, " zv-482910 ");
    submit();
    await waitFor(() => {
      expect(completeSignIn).toHaveBeenCalledWith("paired", "Анна");
    });
    expect(sent("/v1/devices/pair")).toEqual([
      { code: "ZV-482910", device_name: "Zelvorant Studio (Desktop)", platform: "linux" },
    ]);
  });

  it.each<[string, ScriptedAnswer | null, string | RegExp]>([
    [
      "a 401 with a JSON error",
      { method: "POST", path: "/v1/auth/login", status: 401, json: { error: "Неверный пароль" } },
      "Неверный пароль",
    ],
    [
      "a 502 with an HTML page",
      { method: "POST", path: "/v1/auth/login", status: 502, body: "<html>Bad gateway</html>" },
      "Ошибка входа (502)",
    ],
    ["the gateway down", null, /fetch failed/i],
  ])("shows %s and stays open", async (_case, answer, text) => {
    if (answer) script(answer);
    const { onClose, submit } = renderDialog(answer ? gateway.url : CLOSED_PORT_URL);
    type(screen.getByPlaceholderText("Email"), ACCOUNT.email);
    type(screen.getByPlaceholderText("Пароль"), ACCOUNT.password);
    submit();
    expect(await screen.findByTestId("signin-error")).toHaveTextContent(text);
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.getByRole("button", { name: "Войти в аккаунт" })).toBeEnabled();
  });

  it("slides a new tab in from the side it stands on and clears the error", async () => {
    script({ method: "POST", path: "/v1/auth/login", status: 401, json: { error: "Нет" } });
    const { submit } = renderDialog();
    type(screen.getByPlaceholderText("Email"), ACCOUNT.email);
    type(screen.getByPlaceholderText("Пароль"), "x");
    submit();
    await screen.findByTestId("signin-error");
    const form = () => screen.getByTestId("signin-dialog-form");
    expect(form()).toHaveAttribute("data-slide", "none");
    const steps: [string, string][] = [
      ["Код ZV-…", "right"],
      ["Регистрация", "left"],
      ["Пароль", "left"],
      ["Регистрация", "right"],
    ];
    for (const [tab, side] of steps) {
      fireEvent.click(screen.getByRole("tab", { name: tab }));
      expect(form()).toHaveAttribute("data-slide", side);
      expect(form()).toHaveClass(`zv-slide-from-${side}`);
    }
    expect(screen.queryByTestId("signin-error")).toBeNull();
    expect(screen.getByPlaceholderText("Ваше имя")).toHaveFocus();
  });

  it("switches its keyed texts with the language picker at once", () => {
    const locale = new LocaleState("ru");
    renderDialog(gateway.url, { locale, online: false });
    expect(screen.getByText("Вход в Zelvorant")).toBeInTheDocument();
    fireEvent.click(screen.getByTestId("language-picker").querySelector("button") as HTMLElement);
    fireEvent.click(screen.getByRole("option", { name: /English/ }));
    expect(screen.getByText("Sign in to Zelvorant")).toBeInTheDocument();
    expect(screen.getByRole("tab", { name: "Password" })).toBeInTheDocument();
    // The offline warning is written into the dialog and stays Russian.
    expect(screen.getByTestId("signin-dialog-offline")).toHaveTextContent(
      "Нет подключения к серверу Zelvorant. Вы можете продолжать работать с локальными проектами.",
    );
  });

  it("closes from the backdrop and the close button, not from the panel", () => {
    const { onClose } = renderDialog();
    expect(screen.queryByTestId("signin-dialog-offline")).toBeNull();
    fireEvent.mouseDown(screen.getByTestId("signin-dialog"));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.mouseDown(screen.getByTestId("signin-dialog-backdrop"));
    fireEvent.click(screen.getByRole("button", { name: "Закрыть" }));
    expect(onClose).toHaveBeenCalledTimes(2);
  });
});
