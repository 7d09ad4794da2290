// @vitest-environment node
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { startGatewayDouble, type GatewayDouble } from "../../../tools/gateway-double.mjs";
import type { ScriptedAnswer } from "../../../tools/doubles/script.mjs";
import { BUILTIN_MODELS } from "../models/builtinModels";
import {
  checkGatewayHealth,
  createPairCode,
  fetchAccount,
  fetchManagedModels,
  listDevices,
  pairDevice,
  registerAccount,
  removeDevice,
  signInWithPassword,
  signOutRemote,
} from "./accountApi";
import { DEFAULT_GATEWAY_URL, gatewayHeaders, normalizeGatewayUrl } from "./gatewayUrl";
import { CLOSED_PORT_URL } from "./testChunks";

const ACCOUNT = { name: "Анна", email: "anna@example.test", password: "secret-1" };
let gateway: GatewayDouble;

beforeAll(async () => {
  gateway = await startGatewayDouble();
});
afterAll(() => gateway.close());
beforeEach(() => {
  gateway.control({ reset: true, accounts: [ACCOUNT] });
});

function script(...answers: ScriptedAnswer[]) {
  gateway.control({ answers });
}

async function signIn(): Promise<string> {
  return (await signInWithPassword(gateway.url, ACCOUNT.email, ACCOUNT.password)).token;
}

describe("gateway address and headers", () => {
  it.each([
    ["  http://127.0.0.1:8787/// ", "http://127.0.0.1:8787"],
    ["https://gw.example.test/base/", "https://gw.example.test/base"],
    ["", DEFAULT_GATEWAY_URL],
    ["   ", DEFAULT_GATEWAY_URL],
    [null, DEFAULT_GATEWAY_URL],
    [undefined, DEFAULT_GATEWAY_URL],
  ])("normalizeGatewayUrl(%j) is %j", (input, expected) => {
    expect(normalizeGatewayUrl(input)).toBe(expected);
  });

  it("adds the bearer token only when one is given", () => {
    expect(gatewayHeaders("t")).toEqual({
      "Content-Type": "application/json",
      Authorization: "Bearer t",
    });
    expect(gatewayHeaders("")).toEqual({ "Content-Type": "application/json" });
    expect(gatewayHeaders(null)).toEqual({ "Content-Type": "application/json" });
  });
});

describe("checkGatewayHealth", () => {
  it("is true for 2xx and false for another status or no server", async () => {
    expect(await checkGatewayHealth(gateway.url + "/")).toBe(true);
    script({ path: "/health", status: 503, body: "<h1>down</h1>" });
    expect(await checkGatewayHealth(gateway.url)).toBe(false);
    expect(await checkGatewayHealth(CLOSED_PORT_URL)).toBe(false);
    expect(gateway.requests()[0]?.headers["content-type"]).toBeUndefined();
  });

  it("gives up after 2.5 seconds", async () => {
    script({ path: "/health", delayMs: 3000, json: { status: "ok" } });
    const started = Date.now();
    expect(await checkGatewayHealth(gateway.url)).toBe(false);
    // It waited for the time-out rather than failing at once; the answer at 3 s came too late.
    expect(Date.now() - started).toBeGreaterThanOrEqual(2400);
  });
});

describe("fetchManagedModels", () => {
  it("maps the gateway's list behind the program's own router entry", async () => {
    const models = await fetchManagedModels(gateway.url);
    expect(models[0]).toMatchObject({ id: "auto", name: "Smart Auto", brand: "router" });
    expect(models.filter((model) => model.id === "auto")).toHaveLength(1);
    expect(models.find((model) => model.id === "gemini-3.8-flash")).toMatchObject({
      status: "degraded",
      tagline: "Повышенная задержка у провайдера",
    });
    expect(models.find((model) => model.id === "zelvorant-coder-1")).toMatchObject({
      vendor: "Zelvorant",
      brand: "router",
      supportsReasoning: false,
    });
  });

  it.each([
    { name: "a 500 status", answer: { status: 500, json: { data: [{ id: "x" }] } } },
    { name: "a body that is not JSON", answer: { body: "<html>" } },
    { name: "data that is not an array", answer: { json: { data: { id: "x" } } } },
    { name: "an empty data array", answer: { json: { data: [] } } },
    { name: "entries without a usable id", answer: { json: { data: [{ id: 5 }, "x", null] } } },
  ])("gives the built-in list for $name", async ({ answer }) => {
    script({ path: "/v1/models/managed", ...answer });
    expect(await fetchManagedModels(gateway.url)).toEqual(BUILTIN_MODELS);
  });

  it("gives the built-in list when no server answers", async () => {
    expect(await fetchManagedModels(CLOSED_PORT_URL)).toEqual(BUILTIN_MODELS);
  });
});

describe("fetchAccount", () => {
  it("makes no request without a token", async () => {
    for (const token of [undefined, "", "   "]) {
      expect(await fetchAccount(gateway.url, token)).toEqual({
        authenticated: false,
        account: null,
        tokenExpired: false,
      });
    }
    expect(gateway.requests()).toEqual([]);
  });

  it("loads the signed-in account with its quota windows", async () => {
    const result = await fetchAccount(gateway.url, await signIn());
    expect(result.authenticated).toBe(true);
    expect(result.tokenExpired).toBe(false);
    expect(result.account).toMatchObject({
      name: "Анна",
      email: ACCOUNT.email,
      ide_connections: [],
    });
    expect(result.account?.five_hour_window).toMatchObject({
      used_units: 0,
      limit_units: 300,
      used_percent: 0,
    });
  });

  it.each([
    {
      name: "401 from the identity check",
      me: { status: 401, json: { error: "x" } },
      expired: true,
    },
    { name: "403 from the identity check", me: { status: 403, body: "<html>" }, expired: true },
    { name: "500 from the identity check", me: { status: 500, json: {} }, expired: false },
    { name: "authenticated false", me: { json: { authenticated: false } }, expired: true },
    { name: "an identity body that is not JSON", me: { body: "ok" }, expired: true },
    { name: "authenticated as text", me: { json: { authenticated: "true" } }, expired: true },
  ])("$name: not signed in, tokenExpired $expired", async ({ me, expired }) => {
    script({ path: "/v1/auth/me", ...me });
    expect(await fetchAccount(gateway.url, "token")).toEqual({
      authenticated: false,
      account: null,
      tokenExpired: expired,
    });
  });

  it.each([
    { name: "a 500 status", account: { status: 500, json: { authenticated: true, account: {} } } },
    { name: "no account member", account: { json: { authenticated: true } } },
    {
      name: "an account that is not an object",
      account: { json: { authenticated: true, account: "Анна" } },
    },
    { name: "authenticated false", account: { json: { authenticated: false, account: {} } } },
    { name: "a body that is not JSON", account: { body: "<html>" } },
  ])("an account answer with $name is not signed in, not expired", async ({ account }) => {
    script(
      { path: "/v1/auth/me", json: { authenticated: true } },
      { path: "/v1/account", ...account },
    );
    expect(await fetchAccount(gateway.url, "token")).toEqual({
      authenticated: false,
      account: null,
      tokenExpired: false,
    });
  });

  it("turns members of the wrong type into safe values", async () => {
    script(
      { path: "/v1/auth/me", json: { authenticated: true } },
      {
        path: "/v1/account",
        json: {
          authenticated: true,
          account: {
            name: "A",
            plan: 7,
            bonus_requests: "12",
            five_hour_window: { used_percent: 130, used_units: null, label: ["x"] },
            weekly_window: "full",
            ide_connections: [{ id: 3, app_name: "Phone" }, "junk"],
          },
        },
      },
    );
    const { account } = await fetchAccount(gateway.url, "token");
    expect(account).toMatchObject({
      name: "A",
      email: "",
      plan: "7",
      bonus_requests: 12,
      five_hour_window: { used_percent: 130, used_units: 0, label: "" },
      weekly_window: null,
      ide_connections: [{ id: "3", app_name: "Phone", platform: "", connected_at: "" }],
    });
  });

  it("keeps the token when the identity answer is cut off by the network", async () => {
    script({ path: "/v1/auth/me", chunks: ['{"authent'], cut: true });
    expect(await fetchAccount(gateway.url, "token")).toEqual({
      authenticated: false,
      account: null,
      tokenExpired: false,
    });
  });

  it("is not signed in when no server answers", async () => {
    expect(await fetchAccount(CLOSED_PORT_URL, "token")).toEqual({
      authenticated: false,
      account: null,
      tokenExpired: false,
    });
  });
});

describe("sign-in operations", () => {
  it("signs in with a password and sends only the JSON header", async () => {
    const result = await signInWithPassword(gateway.url, ACCOUNT.email, ACCOUNT.password);
    expect(result.user).toEqual({ name: "Анна" });
    expect(result.token).not.toBe("");
    const [request] = gateway.requests();
    expect(request?.body).toBe(`{"email":"${ACCOUNT.email}","password":"${ACCOUNT.password}"}`);
    expect(request?.headers["authorization"]).toBeUndefined();
  });

  it("registers an account that can then sign in", async () => {
    const result = await registerAccount(gateway.url, "Борис", "boris@example.test", "pass-word");
    expect(result.user.name).toBe("Борис");
    expect(gateway.requests()[0]?.body).toBe(
      '{"name":"Борис","email":"boris@example.test","password":"pass-word"}',
    );
    await expect(
      signInWithPassword(gateway.url, "boris@example.test", "pass-word"),
    ).resolves.toMatchObject({
      user: { name: "Борис" },
    });
    await expect(
      registerAccount(gateway.url, "Борис", "boris@example.test", "pass-word"),
    ).rejects.toThrow("Аккаунт с таким e-mail уже существует");
  });

  it.each([
    {
      name: "401 with a JSON error",
      answer: { status: 401, json: { error: "Неверный пароль" } },
      message: "Неверный пароль",
    },
    {
      name: "502 with an HTML page",
      answer: { status: 502, body: "<html>Bad gateway</html>" },
      message: "Ошибка входа (502)",
    },
    {
      name: "400 with an empty error",
      answer: { status: 400, json: { error: "" } },
      message: "Ошибка входа (400)",
    },
    {
      name: "200 without a token",
      answer: { json: { user: { name: "x" } } },
      message: "Ошибка входа (200)",
    },
  ])("password sign-in answered with $name fails with its text", async ({ answer, message }) => {
    script({ method: "POST", path: "/v1/auth/login", ...answer });
    await expect(signInWithPassword(gateway.url, "a@b.c", "p")).rejects.toThrow(message);
  });

  it("uses the fixed texts of registration and pairing", async () => {
    script(
      { method: "POST", path: "/v1/auth/register", status: 500, body: "boom" },
      { method: "POST", path: "/v1/devices/pair", status: 410, body: "" },
    );
    await expect(registerAccount(gateway.url, "n", "e", "p")).rejects.toThrow(
      "Ошибка регистрации (500)",
    );
    await expect(pairDevice(gateway.url, "ZV-1", "d", "p")).rejects.toThrow(
      "Неверный или истёкший код привязки (410)",
    );
  });

  it("passes a network error on", async () => {
    await expect(signInWithPassword(CLOSED_PORT_URL, "a", "b")).rejects.toThrow(TypeError);
  });
});

describe("pairing and devices", () => {
  it("pairs a device with a code typed in lower case and lists it", async () => {
    const token = await signIn();
    const { code } = await createPairCode(gateway.url, token);
    expect(code).toMatch(/^ZV-\d{6}$/);
    const paired = await pairDevice(
      gateway.url,
      `  ${code.toLowerCase()} `,
      "Zelvorant Studio (lab)",
      "Linux",
    );
    expect(paired.user.name).toBe("Анна");
    const pairRequest = gateway.requests().find((request) => request.path === "/v1/devices/pair");
    expect(pairRequest?.body).toBe(
      `{"code":"${code}","device_name":"Zelvorant Studio (lab)","platform":"Linux"}`,
    );
    const devices = await listDevices(gateway.url, token);
    expect(devices).toEqual([
      {
        id: expect.any(String) as string,
        app_name: "Zelvorant Studio (lab)",
        platform: "Linux",
        connected_at: expect.any(String) as string,
      },
    ]);
    // A code works once.
    await expect(pairDevice(gateway.url, code, "x", "y")).rejects.toThrow(
      "Код привязки неверен или истёк",
    );
    // Removing the device ends the session it was given.
    await removeDevice(gateway.url, token, devices[0]?.id ?? "");
    expect(await listDevices(gateway.url, token)).toEqual([]);
    expect((await fetchAccount(gateway.url, paired.token)).tokenExpired).toBe(true);
  });

  it("fails to create a code with the gateway's text or the fixed one", async () => {
    await expect(createPairCode(gateway.url, "bad-token")).rejects.toThrow(
      "Требуется вход в аккаунт Zelvorant",
    );
    script({ method: "POST", path: "/v1/account/devices/pair-code", status: 500, body: "<html>" });
    await expect(createPairCode(gateway.url, "t")).rejects.toThrow(
      "Не удалось создать код подключения",
    );
  });

  it.each([
    {
      name: "a bare array",
      answer: { json: [{ id: "d1", app_name: "A", platform: "P", connected_at: "now" }] },
      count: 1,
    },
    { name: "a data member", answer: { json: { data: [{ id: "d1" }, { id: "d2" }] } }, count: 2 },
    { name: "data that is not an array", answer: { json: { data: "d1" } }, count: 0 },
    { name: "a body that is not JSON", answer: { body: "<html>" }, count: 0 },
    { name: "a 500 status", answer: { status: 500, json: [{ id: "d1" }] }, count: 0 },
  ])("lists devices from $name", async ({ answer, count }) => {
    script({ path: "/v1/account/devices", ...answer });
    expect(await listDevices(gateway.url, "t")).toHaveLength(count);
  });

  it("passes a network error on when listing devices", async () => {
    await expect(listDevices(CLOSED_PORT_URL, "t")).rejects.toThrow(TypeError);
  });

  it("percent-encodes the device id and reports removal failures", async () => {
    script({ method: "DELETE", path: "/v1/account/devices/a%2Fb%20c", status: 204 });
    await removeDevice(gateway.url, "t", "a/b c");
    expect(gateway.requests()[0]?.path).toBe("/v1/account/devices/a%2Fb%20c");
    expect(gateway.requests()[0]?.headers["authorization"]).toBe("Bearer t");
    const token = await signIn();
    await expect(removeDevice(gateway.url, token, "missing")).rejects.toThrow(
      "Устройство не найдено",
    );
    script({ method: "DELETE", path: "/v1/account/devices/x", status: 500, body: "<html>" });
    await expect(removeDevice(gateway.url, token, "x")).rejects.toThrow(
      "Не удалось отключить устройство",
    );
  });
});

describe("signOutRemote", () => {
  it("ends the session, sends nothing without a token and ignores failures", async () => {
    await signOutRemote(gateway.url, "");
    expect(gateway.requests()).toEqual([]);
    const token = await signIn();
    await signOutRemote(gateway.url, token);
    const logout = gateway.requests().find((request) => request.path === "/v1/auth/logout");
    expect(logout).toMatchObject({ method: "POST", body: "" });
    expect(logout?.headers["authorization"]).toBe(`Bearer ${token}`);
    expect((await fetchAccount(gateway.url, token)).tokenExpired).toBe(true);
    await expect(signOutRemote(CLOSED_PORT_URL, token)).resolves.toBeUndefined();
  });
});
