// The shell in a real browser over `zelvorant-studio --serve`: boot with a
// stored token, the title bar's controls, the shortcuts, the palettes.
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";

import { invoke, startShell } from "../lib/shellSetup.js";

const artifacts = join(import.meta.dirname, "..", "artifacts");

describe("shell over the loopback transport", () => {
  let shell;
  let page;
  const title = (testId) => page.getByTestId(testId).getAttribute("title");
  const state = () =>
    page.evaluate(() => ({
      theme: document.documentElement.dataset.theme,
      lang: document.documentElement.lang,
    }));

  before(async () => {
    shell = await startShell();
    page = shell.page;
  });
  after(async () => {
    await shell?.close();
  });

  it("boots to the shell with the stored token confirmed by the gateway", async () => {
    await page.getByTestId("start-screen").waitFor();
    assert.equal(
      await page.getByTestId("gateway-pill").getAttribute("data-online"),
      "true",
    );
    assert.equal(await title("gateway-pill"), "Шлюз Zelvorant подключён");
    assert.match(
      await page.getByTestId("start-screen").innerText(),
      /Над чем поработаем, Анна\?/,
    );
    assert.match(
      await page.getByTestId("usage-pill").textContent(),
      /^5ч: \d+(\.\d+)?%$/,
    );
    assert.equal(await page.getByTestId("grain").count(), 1);
    assert.deepEqual(await state(), { theme: "dark", lang: "ru" });
  });

  it("offers every title-bar control with its tooltip", async () => {
    assert.equal(await title("titlebar-home"), "Стартовый экран — Zelvorant");
    assert.equal(await title("usage-pill"), "Лимиты и тариф");
    assert.equal(await title("theme-toggle"), "Светлая тема (Бумага)");
    assert.equal(await title("settings-button"), "Настройки");
    assert.equal(await title("window-minimize"), "Свернуть");
    assert.equal(await title("window-maximize"), "Развернуть");
    assert.equal(await title("window-close"), "Закрыть");

    await page.getByTestId("mode-ide").click();
    await page.getByTestId("ide-view").waitFor();
    assert.equal(
      await page.getByTestId("mode-ide").getAttribute("aria-pressed"),
      "true",
    );
    await page.getByTestId("mode-deck").click();
    await page.getByTestId("deck-view").waitFor();
    assert.equal(
      await title("sidebar-toggle"),
      "Скрыть боковую панель (Ctrl+B)",
    );
    await page.getByTestId("sidebar-toggle").click();
    assert.equal(
      await title("sidebar-toggle"),
      "Показать боковую панель (Ctrl+B)",
    );

    await page.getByTestId("usage-pill").click();
    await page.getByTestId("settings-appearance").waitFor();
    await page.getByTestId("settings-back").click();
    await page.getByTestId("deck-view").waitFor();
    await page.getByTestId("gateway-pill").click();
    await page.getByTestId("settings-appearance").waitFor();
    assert.equal(
      await page.getByTestId("settings-button").getAttribute("aria-pressed"),
      "true",
    );
    await page.getByTestId("titlebar-home").click();
    await page.getByTestId("start-screen").waitFor();
    await page.getByTestId("settings-button").click();
    await page.getByTestId("settings-screen").waitFor();

    await page.getByTestId("theme-toggle").click();
    assert.equal((await state()).theme, "light");
    assert.equal(await title("theme-toggle"), "Тёмная тема (Уголь)");
    assert.equal((await invoke(page, "local_bootstrap")).kv.theme, "light");
    await page.getByTestId("theme-toggle").click();
    assert.equal((await state()).theme, "dark");

    // Window operations do nothing over the loopback transport, and break nothing.
    await page.getByTestId("window-minimize").click();
    await page.getByTestId("window-maximize").click();
    await page.getByTestId("window-close").click();
    await page
      .getByTestId("titlebar")
      .dblclick({ position: { x: 600, y: 20 } });
    await page.getByTestId("titlebar").waitFor();
  });

  it("handles Ctrl+1, Ctrl+2, Ctrl+B and Ctrl+N", async () => {
    await page.getByTestId("titlebar-home").click();
    await page.keyboard.press("Control+2");
    await page.getByTestId("ide-view").waitFor();
    await page.keyboard.press("Control+1");
    await page.getByTestId("deck-view").waitFor();
    const before = await page
      .getByTestId("sidebar-toggle")
      .getAttribute("aria-pressed");
    await page.keyboard.press("Control+b");
    const afterToggle = await page
      .getByTestId("sidebar-toggle")
      .getAttribute("aria-pressed");
    assert.notEqual(afterToggle, before);
    await page.getByTestId("titlebar-home").click();
    await page.keyboard.press("Control+n");
    await page.getByTestId("deck-view").waitFor();
  });

  it("keeps screenshots of both palettes", async () => {
    mkdirSync(artifacts, { recursive: true });
    await page.setViewportSize({ width: 1280, height: 800 });
    await page.getByTestId("settings-button").click();
    await page.getByTestId("palette-dark").click();
    await page.waitForTimeout(400);
    await page.screenshot({ path: join(artifacts, "shell-dark.png") });
    await page.getByTestId("palette-light").click();
    assert.equal((await state()).theme, "light");
    await page.waitForTimeout(400);
    await page.screenshot({ path: join(artifacts, "shell-light.png") });
    await page.getByTestId("palette-dark").click();
  });

  it("loads its typefaces from the program, not from a font service", async () => {
    const fonts = await page.evaluate(async () => {
      await document.fonts.ready;
      return {
        serif: document.fonts.check('16px "Instrument Serif"'),
        sans: document.fonts.check("16px Inter"),
        mono: document.fonts.check('16px "JetBrains Mono"'),
        origins: [
          ...new Set(
            performance
              .getEntriesByType("resource")
              .map((e) => new URL(e.name).origin),
          ),
        ],
      };
    });
    assert.ok(fonts.serif && fonts.sans && fonts.mono, JSON.stringify(fonts));
    for (const origin of fonts.origins)
      assert.ok(!/fonts\.(googleapis|gstatic)/.test(origin), origin);
  });
});
