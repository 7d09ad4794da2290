// Switching the interface language in a real browser: the title bar's texts
// and tooltips change at once, and the choice survives a restart.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";

import { startShell } from "../lib/shellSetup.js";

describe("interface language", () => {
  let shell;
  let page;
  const title = (testId) => page.getByTestId(testId).getAttribute("title");

  before(async () => {
    shell = await startShell();
    page = shell.page;
  });
  after(async () => {
    await shell?.close();
  });

  async function choose(current, label) {
    await page.getByRole("button", { name: current }).click();
    await page.getByRole("option", { name: label }).click();
  }

  it("switches the title bar to English and to German at once", async () => {
    await page.getByTestId("mode-deck").click();
    await page.getByTestId("settings-button").click();
    await choose("Язык интерфейса", "English");
    assert.equal(await page.getByTestId("mode-deck").innerText(), "Deck");
    assert.equal(await title("titlebar-home"), "Start screen — Zelvorant");
    assert.equal(await title("settings-button"), "Settings");
    assert.equal(await title("window-close"), "Close");
    assert.equal(await page.locator("html").getAttribute("lang"), "en");
    assert.equal(
      await page.getByTestId("settings-appearance").locator("h1").innerText(),
      "General & Appearance",
    );

    await choose("Interface language", "Deutsch");
    assert.equal(await page.getByTestId("mode-deck").innerText(), "Pult");
    assert.equal(await title("titlebar-home"), "Startbildschirm — Zelvorant");
    assert.equal(await title("theme-toggle"), "Helles Design (Papier)");
    await page.getByTestId("mode-deck").click();
    assert.equal(
      await title("sidebar-toggle"),
      "Seitenleiste ausblenden (Strg+B)",
    );
  });

  it("keeps the language after a restart", async () => {
    await shell.restart();
    assert.equal(await page.getByTestId("mode-deck").innerText(), "Pult");
    assert.equal(await title("settings-button"), "Einstellungen");
    assert.equal(await page.locator("html").getAttribute("lang"), "de");
    await page.getByTestId("settings-button").click();
    await choose("Sprache der Oberfläche", "Русский");
    assert.equal(await page.getByTestId("mode-deck").innerText(), "Пульт");
  });
});
