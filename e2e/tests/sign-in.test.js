// The sign-in screen in a real browser against `zelvorant-studio --serve`
// and the gateway double: the browser sign-in runs through the core's real
// loopback listener and the double's desktop page; the form methods talk to
// the double over HTTP.
import assert from "node:assert/strict";
import { chmodSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, beforeEach, describe, it } from "node:test";

import { startGatewayDouble } from "../../tools/gateway-double.mjs";
import { launchBrowser, startServe, tempFolder } from "../lib/studio.js";

const GATEWAY = "http://127.0.0.1:8787";
const ACCOUNT = { name: "Анна", email: "anna@example.test", password: "secret-1" };

describe("sign-in screen over the loopback transport", () => {
  let gateway;
  let studio;
  let browser;
  let page;
  let opener;

  before(async () => {
    gateway = await startGatewayDouble({ port: 8787, sitePort: 3000 });
    // The core opens the browser with xdg-open; this one only notes the address.
    opener = tempFolder("zv-e2e-opener-");
    const script = join(opener.path, "xdg-open");
    writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> "${opener.path}/opened"\n`);
    chmodSync(script, 0o755);
    studio = await startServe({
      PATH: `${opener.path}:${process.env.PATH}`,
      COMPUTERNAME: "e2e-host",
    });
    browser = await launchBrowser();
    page = await browser.context.newPage();
    await page.goto(studio.address);
    await page.getByTestId("signin-screen").waitFor();
  });

  after(async () => {
    await browser?.close();
    await studio?.stop();
    await gateway?.close();
    opener?.remove();
  });

  beforeEach(async () => {
    gateway.control({ reset: true, accounts: [ACCOUNT] });
    await signedOutAt(GATEWAY);
  });

  /** Forgets the token, points the studio at a gateway and boots again to the sign-in screen. */
  async function signedOutAt(gatewayUrl) {
    await page.evaluate(async (url) => {
      await window.__ZELVORANT__.invoke("local_set_kv", { key: "auth_token", value: "" });
      await window.__ZELVORANT__.invoke("local_set_kv", { key: "gateway_url", value: url });
    }, gatewayUrl);
    await page.reload();
    await page.getByTestId("signin-screen").waitFor();
  }

  const subtitle = () => page.getByTestId("signin-subtitle");

  function meRequests() {
    return gateway.requests().filter((r) => r.path === "/v1/auth/me");
  }

  /** The shell replaced the sign-in screen and adopted the token exactly once. */
  async function assertShellOnce() {
    await page.getByTestId("titlebar").waitFor();
    assert.equal(await page.getByTestId("signin-screen").count(), 0);
    await page.waitForTimeout(1200);
    assert.equal(meRequests().length, 1, "completeSignIn ran more than once");
  }

  /** Presses a browser sign-in button and returns the session the core answered with. */
  async function startBrowserSignIn(label) {
    const answer = page.waitForResponse(
      (r) =>
        r.url().endsWith("/__zv/invoke") &&
        (r.request().postData() ?? "").includes("start_browser_auth"),
    );
    await page.getByRole("button", { name: label }).click();
    const reply = await (await answer).json();
    assert.equal(reply.ok, true, JSON.stringify(reply));
    return reply.value;
  }

  async function unfold(tab) {
    await page.getByRole("button", { name: /Или войти по email/ }).click();
    if (tab) await page.getByRole("tab", { name: tab }).click();
  }

  it("signs in through the browser, the loopback listener and the double's desktop page", async () => {
    gateway.control({ autoSignIn: ACCOUNT.email });
    const session = await startBrowserSignIn("Войти через браузер");
    assert.match(
      session.url,
      /^http:\/\/127\.0\.0\.1:3000\/auth\/desktop\?mode=login&port=\d+&state=/,
    );
    await page.getByTestId("signin-waiting").waitFor();
    assert.ok(readFileSync(join(opener.path, "opened"), "utf8").includes(session.url));

    const tab = await browser.context.newPage();
    await tab.goto(session.url);
    await tab.getByText("Вы вошли в Zelvorant Studio").waitFor();
    await tab.close().catch(() => undefined);

    await page.getByText("Добро пожаловать, Анна").waitFor();
    await assertShellOnce();
  });

  it("stays on the sign-in screen when the browser confirms after a cancel", async () => {
    gateway.control({ autoSignIn: ACCOUNT.email });
    const session = await startBrowserSignIn("Войти через браузер");
    await page.getByRole("button", { name: "Отмена" }).click();
    await page.getByTestId("signin-entry").waitFor();
    await page.waitForTimeout(300); // the listener notices the cancel within one round

    const tab = await browser.context.newPage();
    const outcome = await tab.goto(session.url).then(
      (response) => `HTTP ${response?.status()}`,
      (error) => String(error.message),
    );
    await tab.close().catch(() => undefined);
    assert.match(outcome, /ERR_CONNECTION_REFUSED|ERR_EMPTY_RESPONSE|ERR_CONNECTION_RESET/);
    await page.waitForTimeout(1500);
    assert.equal(await page.getByTestId("signin-entry").count(), 1);
    assert.equal(await page.getByTestId("titlebar").count(), 0);
    assert.equal(meRequests().length, 0);
  });

  it("signs in by password and greets by name", async () => {
    await unfold();
    await page.getByPlaceholder(/^you@/).fill(ACCOUNT.email);
    await page.getByPlaceholder("Пароль").fill(ACCOUNT.password);
    await page.getByRole("button", { name: "Войти", exact: true }).click();
    await page.getByText("Добро пожаловать, Анна").waitFor();
    await assertShellOnce();
  });

  it("registers by form and greets the new account", async () => {
    await unfold("Регистрация");
    await page.getByPlaceholder("Имя").fill("Борис");
    await page.getByPlaceholder(/^you@/).fill("boris@example.test");
    await page.getByPlaceholder("Пароль").fill("pass-word");
    await page.getByRole("button", { name: "Создать аккаунт", exact: true }).click();
    await page.getByText("Добро пожаловать, Борис").waitFor();
    await assertShellOnce();
  });

  it("pairs with a code typed in lower case with blanks and greets by the product's name", async () => {
    // A real token of the account, handed out by a pairing answer that names nobody.
    const login = await fetch(`${GATEWAY}/v1/auth/login`, {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ email: ACCOUNT.email, password: ACCOUNT.password }),
    });
    const { token } = await login.json();
    gateway.control({
      answers: [{ method: "POST", path: "/v1/devices/pair", json: { token, user: {} } }],
    });
    await unfold("Код ПК");
    await page.getByPlaceholder("ZV-482910").pressSequentially("  zv-482910 ");
    assert.equal(await page.getByPlaceholder("ZV-482910").inputValue(), "  ZV-482910 ");
    await page.getByRole("button", { name: "Привязать устройство" }).click();
    await page.getByText("Добро пожаловать, Zelvorant").waitFor();
    const [pair] = gateway.requests().filter((r) => r.path === "/v1/devices/pair");
    assert.deepEqual(JSON.parse(pair.body), {
      code: "ZV-482910",
      device_name: "Zelvorant Studio (e2e-host)",
      platform: "Windows",
    });
    await assertShellOnce();
  });

  it("refuses a five-character password in the browser before any request", async () => {
    await unfold();
    await page.getByPlaceholder(/^you@/).fill(ACCOUNT.email);
    await page.getByPlaceholder("Пароль").fill("12345");
    await page.getByRole("button", { name: "Войти", exact: true }).click();
    await page.waitForTimeout(500);
    assert.equal(gateway.requests().filter((r) => r.path === "/v1/auth/login").length, 0);
    assert.equal(
      await page.getByPlaceholder("Пароль").evaluate((input) => input.validity.tooShort),
      true,
    );
    await page.getByTestId("signin-entry").waitFor();
  });

  for (const [name, answer, text] of [
    [
      "a 401 with a JSON error shows exactly its text",
      {
        method: "POST",
        path: "/v1/auth/login",
        status: 401,
        json: { error: "Неверный e-mail или пароль" },
      },
      "Неверный e-mail или пароль",
    ],
    [
      "a 502 with an HTML page shows the fixed text with the status",
      {
        method: "POST",
        path: "/v1/auth/login",
        status: 502,
        body: "<html><h1>Bad gateway</h1></html>",
      },
      "Ошибка входа (502)",
    ],
  ]) {
    it(name, async () => {
      gateway.control({ answers: [answer] });
      await unfold();
      await page.getByPlaceholder(/^you@/).fill(ACCOUNT.email);
      await page.getByPlaceholder("Пароль").fill(ACCOUNT.password);
      await page.getByRole("button", { name: "Войти", exact: true }).click();
      await page.getByTestId("signin-error").getByText(text, { exact: true }).waitFor();
      assert.equal(await page.getByPlaceholder("Пароль").inputValue(), ACCOUNT.password);
    });
  }

  it("with the gateway down: Offline, the network error in the form, the browser method still starts", async () => {
    await signedOutAt("http://127.0.0.1:9");
    await page.getByTestId("signin-header").getByText("Offline", { exact: true }).waitFor();
    await unfold();
    await page.getByPlaceholder(/^you@/).fill(ACCOUNT.email);
    await page.getByPlaceholder("Пароль").fill(ACCOUNT.password);
    await page.getByRole("button", { name: "Войти", exact: true }).click();
    await page.getByTestId("signin-error").getByText("Failed to fetch").waitFor();

    const session = await startBrowserSignIn("Войти через браузер");
    assert.match(session.url, /^http:\/\/127\.0\.0\.1:3000\/auth\/desktop\?mode=login&/);
    await page.getByTestId("signin-waiting").waitFor();
    await page.getByRole("button", { name: "Отмена" }).click();
    await page.getByTestId("signin-entry").waitFor();
  });

  it("shows the screen's texts in the language picked, and in Russian again", async () => {
    await page.getByTestId("language-picker").getByRole("button").click();
    await page.getByRole("option", { name: /Deutsch/ }).click();
    await page.getByRole("button", { name: "Im Browser anmelden" }).waitFor();
    assert.equal(await page.evaluate(() => document.documentElement.lang), "de");
    await page.getByTestId("language-picker").getByRole("button").click();
    await page.getByRole("option", { name: /Русский/ }).click();
    await page.getByRole("button", { name: "Войти через браузер" }).waitFor();
  });
});
