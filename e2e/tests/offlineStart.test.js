// Starting without the gateway, in a real browser against `zelvorant-studio
// --serve`, the gateway double and the Ollama double: a held token with the
// gateway gone opens the shell with the account marked not current, cloud
// models disabled and local models working, and the shell comes online by
// itself when the gateway is back; without an account, "Продолжить без входа"
// opens local mode, remembered across a restart.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";

import { startGatewayDouble } from "../../tools/gateway-double.mjs";
import { startOllamaDouble } from "../../tools/ollama-double.mjs";
import { ACCOUNT, invoke, signIn } from "../lib/shellSetup.js";
import { launchBrowser, startServe } from "../lib/studio.js";

const LOCAL_MODEL = "llama3.1:8b-e2e";
const LOCAL_ID = `local-custom:${LOCAL_MODEL}`;
const CLOSED_GATEWAY = "http://127.0.0.1:9";

/** The studio's page with the doubles' addresses and a short gateway refresh. */
async function openStudio(browser, studio, ollamaUrl) {
  const page = await browser.context.newPage();
  await page.goto(studio.address);
  await page.evaluate((url) => {
    localStorage.setItem("zv_ollama_url", url);
    localStorage.setItem("zv_gateway_refresh_ms", "300");
  }, ollamaUrl);
  return page;
}

async function shellUp(page) {
  await page.getByTestId("titlebar").waitFor();
  await page.getByTestId("splash").waitFor({ state: "detached" });
}

/** Waits for the account footer of the Deck's sidebar to show `testId` (and `text`), then goes home. */
async function accountFooter(page, testId, text) {
  await page.getByTestId("mode-deck").click();
  const footer = page.getByTestId(testId);
  await (text ? footer.getByText(text) : footer).waitFor();
  await page.getByTestId("titlebar-home").click();
  await page.getByTestId("start-screen").waitFor();
}

async function openPicker(page) {
  const composer = page.getByTestId("start-screen").getByTestId("composer");
  await composer.getByTestId("model-button").click();
  return composer;
}

/** Sends from the start screen with a local model and waits for the runtime's reply. */
async function localTurn(page, text) {
  const composer = await openPicker(page);
  await page.locator(`[data-model-id="${LOCAL_ID}"]`).click();
  await composer.getByRole("textbox").fill(text);
  await composer.getByRole("textbox").press("Enter");
  await page
    .getByTestId("deck-view")
    .getByTestId("assistant-message")
    .last()
    .getByText(`Локальное эхо: ${text}`)
    .waitFor();
  await page.getByTestId("titlebar-home").click();
}

describe("offline start with a held token", () => {
  let gateway;
  let ollama;
  let studio;
  let browser;
  let page;

  before(async () => {
    ollama = await startOllamaDouble({ installed: [LOCAL_MODEL] });
    gateway = await startGatewayDouble({ sitePort: null, accounts: [ACCOUNT] });
    studio = await startServe();
    browser = await launchBrowser();
    page = await openStudio(browser, studio, ollama.url);
    await invoke(page, "local_set_kv", { key: "gateway_url", value: gateway.url });
    await invoke(page, "local_set_kv", { key: "auth_token", value: await signIn(gateway) });
    // The first start sees the gateway, and remembers the account.
    await page.reload();
    await shellUp(page);
    await accountFooter(page, "sidebar-account", ACCOUNT.name);
  });

  after(async () => {
    await browser?.close();
    await studio?.stop();
    await gateway?.close();
    await ollama?.close();
  });

  it("opens the shell, not the sign-in screen, with the account marked not current", async () => {
    await gateway.close();
    studio = await studio.restart();
    await page.goto(studio.address);
    await shellUp(page);
    assert.equal(await page.getByTestId("signin-screen").count(), 0);
    assert.equal(await page.getByTestId("gateway-pill").getAttribute("data-online"), "false");
    await accountFooter(page, "sidebar-account", ACCOUNT.name);
    await page.getByTestId("settings-button").click();
    await page.getByTestId("settings-tab-account").click();
    await page
      .getByTestId("account-stale")
      .getByText("Данные аккаунта не обновлены: шлюз недоступен")
      .waitFor();
    await page.getByTestId("settings-back").click();
  });

  it("shows cloud models disabled with the reason, and runs a local model", async () => {
    await openPicker(page);
    await page
      .getByTestId("model-cloud-unavailable")
      .getByText("Шлюз недоступен — облачные модели отключены до его возвращения")
      .waitFor();
    const cloudRows = page.getByTestId("model-group-cloud").getByRole("option");
    assert.ok((await cloudRows.count()) > 0);
    for (const disabled of await cloudRows.evaluateAll((rows) => rows.map((r) => r.disabled))) {
      assert.equal(disabled, true);
    }
    assert.equal(await page.locator(`[data-model-id="${LOCAL_ID}"]`).isDisabled(), false);
    await page.keyboard.press("Escape");
    await localTurn(page, "без шлюза");
  });

  it("comes online by itself when the gateway is back", async () => {
    const port = Number(new URL(gateway.url).port);
    const previous = gateway.state;
    gateway = await startGatewayDouble({ port, sitePort: null });
    // The same gateway back: its accounts and the token it gave.
    gateway.state.accounts = previous.accounts;
    gateway.state.tokens = previous.tokens;
    await page.locator('[data-testid="gateway-pill"][data-online="true"]').waitFor({
      timeout: 10_000,
    });
    await page.getByTestId("settings-button").click();
    await page.getByTestId("settings-tab-account").click();
    await page.getByTestId("account-card").waitFor();
    assert.equal(await page.getByTestId("account-stale").count(), 0);
    await page.getByTestId("settings-back").click();
    await openPicker(page);
    assert.equal(await page.getByTestId("model-cloud-unavailable").count(), 0);
    await page.keyboard.press("Escape");
  });
});

describe("local mode without an account", () => {
  let ollama;
  let studio;
  let browser;
  let page;

  before(async () => {
    ollama = await startOllamaDouble({ installed: [LOCAL_MODEL] });
    studio = await startServe();
    browser = await launchBrowser();
    page = await openStudio(browser, studio, ollama.url);
    await invoke(page, "local_set_kv", { key: "gateway_url", value: CLOSED_GATEWAY });
    await page.reload();
  });

  after(async () => {
    await browser?.close();
    await studio?.stop();
    await ollama?.close();
  });

  it("opens the shell in local mode from the sign-in screen", async () => {
    await page.getByTestId("signin-screen").waitFor();
    await page
      .getByTestId("signin-continue-local")
      .getByText("Продолжить без входа — только локальные модели")
      .click();
    await page.getByTestId("start-screen").waitFor();
    await accountFooter(page, "sidebar-signin");
    await openPicker(page);
    await page
      .getByTestId("model-cloud-unavailable")
      .getByText("Облачные модели доступны после входа в аккаунт")
      .waitFor();
    await page.keyboard.press("Escape");
    await localTurn(page, "локально");
  });

  it("is remembered across a restart", async () => {
    studio = await studio.restart();
    await page.goto(studio.address);
    await shellUp(page);
    await page.getByTestId("start-screen").waitFor();
    assert.equal(await page.getByTestId("signin-screen").count(), 0);
    const { kv } = await invoke(page, "local_bootstrap");
    assert.equal(kv.local_mode, "1");
    await localTurn(page, "снова локально");
  });
});
