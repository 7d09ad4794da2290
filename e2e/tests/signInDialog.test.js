// The sign-in dialog over the shell, in a real browser against
// `zelvorant-studio --serve` and the gateway double: a user who is signed in
// while the gateway cannot be reached has no known account, so the Deck's
// sidebar offers the dialog; the dialog signs in once the gateway is back.
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";

import { startGatewayDouble } from "../../tools/gateway-double.mjs";
import { pointAtGateway, signInByPassword } from "../lib/signIn.js";
import { launchBrowser, startServe } from "../lib/studio.js";

const artifacts = join(import.meta.dirname, "..", "artifacts");
const ACCOUNT = { name: "Анна", email: "anna@example.test", password: "secret-1" };

describe("sign-in dialog over the shell", () => {
  let gateway;
  let studio;
  let browser;
  let page;

  const dialog = () => page.getByTestId("signin-dialog");
  const form = () => page.getByTestId("signin-dialog-form");
  const logins = () => gateway.requests().filter((r) => r.path === "/v1/auth/login");

  before(async () => {
    gateway = await startGatewayDouble({ port: 0, sitePort: null });
    // The health check fails from the start: the password sign-in below
    // succeeds, but the account behind it cannot be loaded.
    gateway.control({
      reset: true,
      accounts: [ACCOUNT],
      answers: [{ path: "/health", status: 503, body: "down", always: true }],
    });
    studio = await startServe();
    browser = await launchBrowser();
    page = await browser.context.newPage();
    await page.goto(studio.address);
    await pointAtGateway(page, gateway.url);
    await page.getByTestId("signin-header").getByText("Offline", { exact: true }).waitFor();

    await signInByPassword(page, ACCOUNT);
    await page.getByTestId("titlebar").waitFor();
    await page.getByTestId("mode-deck").click();
  });

  after(async () => {
    await browser?.close();
    await studio?.stop();
    await gateway?.close();
  });

  it("is offered by the Deck's sidebar while the account is not known", async () => {
    const offer = page.getByTestId("sidebar-signin");
    await offer.getByText("Войти в Zelvorant").waitFor();
    await offer.getByText("Синхронизация и облачные модели").waitFor();
    await offer.click();
    await dialog().waitFor();
    await dialog()
      .getByText(
        "Нет подключения к серверу Zelvorant. Вы можете продолжать работать с локальными проектами.",
      )
      .waitFor();
    assert.equal(await dialog().getByRole("tab", { selected: true }).textContent(), "Пароль");
    mkdirSync(artifacts, { recursive: true });
    await page.screenshot({ path: join(artifacts, "deck-signin-dialog.png") });
  });

  it("slides each form in from the side of the tab it follows", async () => {
    /** The horizontal start offset of the form's entry animation, in pixels. */
    const slideStart = () =>
      form().evaluate((element) => {
        const [animation] = element.getAnimations();
        if (!animation) return null;
        const [first] = animation.effect.getKeyframes();
        return new DOMMatrix(first.transform).m41;
      });
    for (const [tab, offset] of [
      ["Код ZV-…", 24],
      ["Регистрация", -24],
      ["Пароль", -24],
      ["Регистрация", 24],
    ]) {
      await dialog().getByRole("tab", { name: tab }).click();
      assert.equal(await slideStart(), offset, `slide into ${tab}`);
    }
    await dialog().getByRole("tab", { name: "Пароль" }).click();
  });

  it("switches its texts with the language at once", async () => {
    const picker = dialog().getByTestId("language-picker");
    await picker.getByRole("button").click();
    await page.getByRole("option", { name: /English/ }).click();
    await dialog().getByRole("heading", { name: "Sign in to Zelvorant" }).waitFor();
    const tabs = await dialog().getByRole("tab").allTextContents();
    assert.deepEqual(tabs, ["Password", "Sign up", "Code ZV-…"]);
    await dialog().getByRole("button", { name: "Sign in", exact: true }).waitFor();
    // The offline warning and the close tooltip follow the language too; the
    // e-mail placeholder is the same word in every language.
    await dialog().getByText(/^No connection to the Zelvorant server/).waitFor();
    assert.equal(await dialog().getByTitle("Close").count(), 1);
    assert.equal(await form().getByPlaceholder("Email").count(), 1);

    await picker.getByRole("button").click();
    await page.getByRole("option", { name: /Русский/ }).click();
    await dialog().getByRole("heading", { name: "Вход в Zelvorant" }).waitFor();
  });

  it("sends a five-character password to the gateway and shows its answer", async () => {
    await form().getByPlaceholder("Email").fill(` ${ACCOUNT.email} `);
    await form().getByPlaceholder("Пароль").fill("12345");
    await form().getByRole("button", { name: "Войти в аккаунт" }).click();
    await dialog().getByText("Неверный e-mail или пароль", { exact: true }).waitFor();
    const sent = logins().map((r) => JSON.parse(r.body));
    assert.deepEqual(sent.at(-1), { email: ACCOUNT.email, password: "12345" });
    assert.equal(await form().getByPlaceholder("Пароль").inputValue(), "12345");
  });

  it("signs in once the gateway is back, closes and shows the account in the sidebar", async () => {
    gateway.control({ clearAnswers: true });
    const before = logins().length;
    await form().getByPlaceholder("Пароль").fill(ACCOUNT.password);
    await form().getByRole("button", { name: "Войти в аккаунт" }).click();
    await dialog().waitFor({ state: "detached" });
    // Every completed sign-in lands on the start screen, which greets by name.
    await page.getByTestId("start-screen").getByText(`Над чем поработаем, ${ACCOUNT.name}?`).waitFor();
    await page.getByTestId("mode-deck").click();
    const account = page.getByTestId("sidebar-account");
    await account.getByText(ACCOUNT.name, { exact: true }).waitFor();
    await account.getByText("Pro · 5ч: 0%").waitFor();
    await page.getByTestId("notice").getByText(`Вы вошли как ${ACCOUNT.name}`).waitFor();
    assert.equal(logins().length, before + 1);
    assert.equal(await page.getByTestId("sidebar-signin").count(), 0);
    await page.screenshot({ path: join(artifacts, "deck-account.png") });
  });
});
