import { act, fireEvent, screen, within } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";

import type { ScriptedAnswer } from "../../../../tools/doubles/script.mjs";
import { createPairCode, pairDevice } from "../../gateway/accountApi";
import type { DeviceInfo } from "../../gateway/accountTypes";
import type { SettingsTab } from "../../shell/appState";
import { gatewayForTests, TEST_ACCOUNT as ACCOUNT } from "../../shell/testApp";
import { settle, stateReaches } from "../../shell/testCore";
import { barPercent, shownDevices, windowFigures } from "./accountFigures";
import { COPIED_MS } from "./accountTabsState";

const harness = gatewayForTests();

function script(...answers: ScriptedAnswer[]) {
  harness.double.control({ answers });
}

function requestsTo(method: string, path: string) {
  return harness.double.requests().filter((r) => r.method === method && r.path === path);
}

const validToken = () => harness.validToken();

/** Pairs another device with the account, the way a phone would. */
async function pairAnother(token: string, name: string): Promise<string> {
  const { code } = await createPairCode(harness.double.url, token);
  return (await pairDevice(harness.double.url, code, name, "Android")).token;
}

/** Boots the whole interface with the given stored token and opens a settings tab. */
async function openSettings(tab: SettingsTab, token: string | null) {
  const kv: Record<string, string> = { gateway_url: harness.double.url };
  if (token) kv["auth_token"] = token;
  const booted = await harness.bootApp({ kv });
  act(() => {
    booted.store.openSettings(tab);
  });
  await act(() => settle());
  return booted;
}

/** Signed in, but the account itself could not be loaded: the tabs offer to sign in. */
async function openSettingsWithoutAccount(tab: SettingsTab) {
  const token = await validToken();
  const opened = await openSettings("appearance", null);
  script({ path: "/v1/account", status: 500, json: { error: "boom" } });
  await act(() => opened.store.completeSignIn(token));
  act(() => {
    opened.store.openSettings(tab);
  });
  expect(opened.store.getState()).toMatchObject({ authenticated: true, account: null });
  return { ...opened, token };
}

function type(element: HTMLElement, value: string) {
  fireEvent.change(element, { target: { value } });
}

function banner() {
  return screen.getByTestId("settings-banner");
}

const device = (id: string): DeviceInfo => ({
  id,
  app_name: id,
  platform: "Android",
  connected_at: "",
});

describe("account figures", () => {
  it.each([
    [-5, 0],
    [0, 0],
    [42, 42],
    [100, 100],
    [130, 100],
  ])("a window used at %d%% fills its bar to %d%%", (used, filled) => {
    expect(barPercent(used)).toBe(filled);
  });

  it("writes a window's figures as the gateway gives them, an overrun included", () => {
    expect(
      windowFigures({ used_units: 390, limit_units: 300, used_percent: 130, resets_in: "2 ч" }),
    ).toBe("390 / 300 (130%) · сброс через 2 ч");
  });

  it.each([
    ["the fetched list when it has any", [device("a")], [device("b")], [], ["a"]],
    ["the account's list when nothing was fetched", [], [device("b")], [], ["b"]],
    ["neither without an account", [], null, [], []],
    ["never a device removed here", [], [device("a"), device("b")], ["a"], ["b"]],
  ])("shows %s", (_, fetched, connections, removed, shown) => {
    const account = connections && { ide_connections: connections };
    expect(shownDevices(fetched, account, new Set(removed)).map((d) => d.id)).toEqual(shown);
  });
});

describe("account tab", () => {
  it.each<[string, ScriptedAnswer | null]>([
    ["answers", null],
    ["fails", { method: "POST", path: "/v1/auth/logout", status: 500, body: "down" }],
    ["never answers", { method: "POST", path: "/v1/auth/logout", silent: true }],
  ])("shows the account and signs out when the gateway's sign-out %s", async (_, answer) => {
    const token = await validToken();
    if (answer) script(answer);
    const { core, store } = await openSettings("account", token);
    const card = screen.getByTestId("account-card");
    expect(card).toHaveTextContent("А");
    expect(card).toHaveTextContent(ACCOUNT.name);
    expect(card).toHaveTextContent(ACCOUNT.email);
    expect(screen.getByTestId("account-plan")).toHaveTextContent("Тариф Pro · ×5 к лимитам");

    fireEvent.click(within(card).getByRole("button", { name: "Выйти" }));
    expect(store.getState()).toMatchObject({ token: null, authenticated: false, account: null });
    expect(screen.getByTestId("signin-screen")).toBeInTheDocument();
    expect(core.kv["auth_token"]).toBe("");
    expect(store.getState().notice).toBe("Вы вышли из аккаунта");
    await act(() => settle());
    const logout = requestsTo("POST", "/v1/auth/logout");
    expect(logout).toHaveLength(1);
    expect(logout[0]?.headers["authorization"]).toBe(`Bearer ${token}`);
  });

  it.each([
    {
      tab: "Войти",
      fill: () => {
        type(screen.getByPlaceholderText("Email"), `  ${ACCOUNT.email} `);
        type(screen.getByPlaceholderText("Пароль"), ACCOUNT.password);
      },
      submit: "Войти в Zelvorant",
      path: "/v1/auth/login",
      sent: { email: ACCOUNT.email, password: ACCOUNT.password },
      banner: `Добро пожаловать, ${ACCOUNT.name}!`,
    },
    {
      tab: "Регистрация",
      fill: () => {
        type(screen.getByPlaceholderText("Ваше имя"), " Борис ");
        type(screen.getByPlaceholderText("Email"), "boris@example.test");
        type(screen.getByPlaceholderText("Пароль"), "pass-2");
      },
      submit: "Создать аккаунт",
      path: "/v1/auth/register",
      sent: { name: "Борис", email: "boris@example.test", password: "pass-2" },
      banner: "Аккаунт Борис создан!",
    },
    {
      tab: "По коду ZV-XXXXXX",
      fill: async () => {
        const { code } = await createPairCode(harness.double.url, await validToken());
        // Typed in lower case with blanks around it, the code still pairs.
        type(screen.getByPlaceholderText("ZV-482910"), ` ${code.toLowerCase()} `);
        return code;
      },
      submit: "Привязать это устройство",
      path: "/v1/devices/pair",
      sent: { device_name: "Zelvorant Studio (test-host)", platform: "linux" },
      banner: `Устройство привязано к аккаунту ${ACCOUNT.name}!`,
    },
  ])("signs in from the $tab form", async (form) => {
    const { core, store, token: earlier } = await openSettingsWithoutAccount("account");
    fireEvent.click(screen.getByRole("tab", { name: form.tab }));
    let code: string | undefined;
    await act(async () => {
      code = (await form.fill()) ?? undefined;
    });
    const submit = screen.getByRole("button", { name: form.submit });
    fireEvent.submit(submit.closest("form") as HTMLFormElement);
    expect(submit).toHaveTextContent("Подключение…");
    expect(submit).toBeDisabled();

    const signedIn = await act(() => stateReaches(store, (state) => state.token !== earlier));
    expect(banner()).toHaveTextContent(form.banner);
    expect(banner()).toHaveAttribute("data-kind", "ok");
    for (const input of screen.queryAllByPlaceholderText(/Пароль|ZV-482910/))
      expect(input).toHaveValue("");
    const body = JSON.parse(requestsTo("POST", form.path)[0]?.body ?? "{}") as object;
    expect(body).toMatchObject(code ? { ...form.sent, code } : form.sent);

    const home = await act(() => stateReaches(store, (state) => state.screen === "home"));
    expect(core.kv["auth_token"]).toBe(signedIn.token);
    expect(home.authenticated).toBe(true);
    expect(home.account).not.toBeNull();
  });

  it.each([
    ["a wrong password", "Войти", "Неверный e-mail или пароль"],
    ["an unknown pairing code", "По коду ZV-XXXXXX", "Код привязки неверен или истёк"],
  ])("reports %s in the banner and keeps the form filled", async (_, tab, text) => {
    const { store, token } = await openSettingsWithoutAccount("account");
    fireEvent.click(screen.getByRole("tab", { name: tab }));
    const fields =
      tab === "Войти"
        ? [screen.getByPlaceholderText("Email"), screen.getByPlaceholderText("Пароль")]
        : [screen.getByPlaceholderText("ZV-482910")];
    type(fields[0] as HTMLElement, tab === "Войти" ? ACCOUNT.email : "ZV-000000");
    if (fields[1]) type(fields[1], "wrong-password");
    await act(async () => {
      fireEvent.submit(fields[0]?.closest("form") as HTMLFormElement);
      await settle(60);
    });
    expect(banner()).toHaveTextContent(text);
    expect(banner()).toHaveAttribute("data-kind", "err");
    expect(fields.map((field) => (field as HTMLInputElement).value)).not.toContain("");
    expect(store.getState()).toMatchObject({ token, screen: "settings" });

    // Sending again clears the old failure at once, before the answer arrives.
    act(() => {
      fireEvent.submit(fields[0]?.closest("form") as HTMLFormElement);
    });
    expect(screen.queryByTestId("settings-banner")).toBeNull();
    await act(() => settle(60));
    expect(banner()).toHaveTextContent(text);
  });
});

describe("limits tab", () => {
  it("shows the plan and both windows, and follows a refresh", async () => {
    await openSettings("limits", await validToken());
    const card = screen.getByTestId("limits-card");
    expect(card).toHaveTextContent("Тариф Pro (×5 к лимитам)");
    expect(card).toHaveTextContent("1 990 ₽ / мес · продление 1 июля");
    expect(card).toHaveTextContent("Бонус: +50 ед.");
    expect(screen.getByTestId("quota-accent")).toHaveTextContent(
      "Окно 5 часов0 / 300 (0%) · сброс через 5 ч 0 мин",
    );
    expect(screen.getByTestId("quota-green")).toHaveTextContent(
      "Неделя0 / 3000 (0%) · сброс через 7 д 0 ч",
    );

    const window = (used: number, limit: number, percent: number) => ({
      label: "Окно",
      used_units: used,
      limit_units: limit,
      used_percent: percent,
      resets_in: "1 ч",
    });
    script({
      path: "/v1/account",
      json: {
        authenticated: true,
        account: {
          name: ACCOUNT.name,
          email: ACCOUNT.email,
          plan: "Max",
          plan_multiplier: "×20",
          plan_amount_display: "4 990 ₽ / мес",
          renews_at: "3 августа",
          bonus_requests: 7,
          five_hour_window: window(390, 300, 130),
          weekly_window: window(1200, 3000, 40),
          ide_connections: [],
        },
      },
    });
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Обновить" }));
      await settle(60);
    });
    expect(card).toHaveTextContent("Тариф Max (×20)");
    expect(card).toHaveTextContent("Бонус: +7 ед.");
    const [five, week] = screen.getAllByTestId("quota-fill");
    expect(screen.getByTestId("quota-accent")).toHaveTextContent("390 / 300 (130%)");
    expect(five).toHaveStyle({ width: "100%" });
    expect(week).toHaveStyle({ width: "40%" });
  });

  it("without an account points to the account and Ollama tabs", async () => {
    await openSettingsWithoutAccount("limits");
    const card = screen.getByTestId("limits-signin");
    expect(card).toHaveTextContent("Войдите в аккаунт Zelvorant");
    expect(card).toHaveTextContent("Локальные модели Ollama работают бесплатно (0×) без входа.");
    fireEvent.click(within(card).getByRole("button", { name: "Перейти ко входу" }));
    expect(screen.getByTestId("settings-tab-account")).toHaveAttribute("aria-current", "page");
    expect(screen.getByTestId("account-form")).toBeInTheDocument();

    fireEvent.click(screen.getByTestId("settings-tab-limits"));
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Локальный Ollama (0×)" }));
      await settle();
    });
    expect(screen.getByTestId("settings-tab-ollama")).toHaveAttribute("aria-current", "page");
  });
});

describe("devices tab", () => {
  function shownRows() {
    return screen.queryAllByTestId("device-row").map((row) => row.textContent);
  }

  it("loads the list, makes a code that survives a tab switch, and copies it", async () => {
    const token = await validToken();
    await pairAnother(token, "Pixel 9");
    await openSettings("devices", token);
    expect(screen.getByTestId("devices-card")).toHaveTextContent("Подключённые устройства (1)");
    expect(shownRows()).toEqual([expect.stringMatching(/^Pixel 9Android · /)]);

    // A device paired meanwhile shows up once a code is made.
    await pairAnother(token, "iPhone");
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Создать код ZV-XXXXXX" }));
      await settle(60);
    });
    const code = screen.getByTestId("pair-code-value").textContent;
    expect(code).toMatch(/^ZV-\d{6}$/);
    expect(screen.getByTestId("pair-code")).toHaveTextContent(
      "Одноразовый код подключения другого устройства:",
    );
    expect(screen.getByTestId("devices-card")).toHaveTextContent("Подключённые устройства (2)");
    expect(requestsTo("GET", "/v1/account/devices")).toHaveLength(2);

    fireEvent.click(screen.getByTestId("settings-tab-about"));
    fireEvent.click(screen.getByTestId("settings-tab-devices"));
    expect(screen.getByTestId("pair-code-value")).toHaveTextContent(code);

    const writeText = vi.fn(() => Promise.resolve());
    Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Копировать" }));
      await settle();
    });
    expect(writeText).toHaveBeenCalledWith(code);
    expect(screen.getByRole("button", { name: "Скопировано" })).toBeInTheDocument();
    await act(() => settle(COPIED_MS));
    expect(screen.getByRole("button", { name: "Копировать" })).toBeInTheDocument();
  });

  it("shows the account's devices while the fetched list is empty, and removes devices", async () => {
    const token = await validToken();
    await pairAnother(token, "Pixel 9");
    script({ path: "/v1/account/devices", json: { data: [] } });
    const { store } = await openSettings("devices", token);
    expect(screen.getByTestId("devices-card")).toHaveTextContent("Подключённые устройства (1)");

    await act(async () => {
      fireEvent.click(screen.getByTitle("Отключить устройство"));
      await settle(60);
    });
    expect(banner()).toHaveTextContent("Устройство отключено.");
    const id = store.getState().account?.ide_connections[0]?.id ?? "";
    expect(requestsTo("DELETE", `/v1/account/devices/${encodeURIComponent(id)}`)).toHaveLength(1);
    // The account still lists it until the next refresh; the tab does not bring it back.
    expect(shownRows()).toEqual([]);
    expect(screen.getByTestId("devices-card")).toHaveTextContent(
      "Подключённые устройства (0)Нет подключённых устройств.",
    );
  });

  it.each<[string, ScriptedAnswer, string]>([
    [
      "Создать код ZV-XXXXXX",
      { method: "POST", path: "/v1/account/devices/pair-code", status: 503, body: "<html>" },
      "Не удалось создать код подключения",
    ],
    [
      "Создать код ZV-XXXXXX",
      {
        method: "POST",
        path: "/v1/account/devices/pair-code",
        status: 429,
        json: { error: "Слишком много кодов" },
      },
      "Слишком много кодов",
    ],
    [
      "Отключить устройство",
      { method: "DELETE", path: "/v1/account/devices/*", status: 500, body: "" },
      "Не удалось отключить устройство",
    ],
    [
      "Отключить устройство",
      { method: "DELETE", path: "/v1/account/devices/*", status: 409, json: { error: "Занято" } },
      "Занято",
    ],
  ])("«%s» failing reports the gateway's text", async (button, answer, text) => {
    const token = await validToken();
    await pairAnother(token, "Pixel 9");
    const { store } = await openSettings("devices", token);
    const id = store.getState().account?.ide_connections[0]?.id ?? "";
    script({ ...answer, path: answer.path.replace("*", encodeURIComponent(id)) });
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: button }));
      await settle(60);
    });
    expect(banner()).toHaveTextContent(text);
    expect(banner()).toHaveAttribute("data-kind", "err");
    expect(screen.queryByTestId("pair-code")).toBeNull();
    expect(shownRows()).toHaveLength(1);
  });
});
