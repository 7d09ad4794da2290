// The layout holds in every language at the smallest and a large window:
// no button's text is clipped, notices never cover the composer's controls,
// and a settings banner stays in view however far the page is scrolled.
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";

import { openProjectShell } from "../lib/shellSetup.js";
import { tempFolder } from "../lib/studio.js";
import { SETTINGS_TABS } from "../lib/screens.js";
import {
  askUnsavedQuestion,
  dirtyThenChangedOnDisk,
  loadFromDisk,
  openDiskCompare,
  streamCutReply,
  streamPlanAndChange,
} from "../lib/dialogWalks.js";

const SIZES = [
  { width: 960, height: 640 },
  { width: 1600, height: 1000 },
];
const LANGUAGES = ["ru", "en", "de", "es", "zh"];
/**
 * Visible buttons whose own text does not fit: the button, or a text part of
 * it, is wider inside than it is drawn. User content (names, titles) may be cut
 * with an ellipsis on purpose and is left out.
 */
function clippedButtons(page) {
  return page.evaluate(() => {
    const found = [];
    for (const button of document.querySelectorAll(
      "button, [role=button], [role=tab]",
    )) {
      if (button.getClientRects().length === 0) continue;
      const style = getComputedStyle(button);
      if (style.visibility === "hidden") continue;
      const parts = [button, ...button.querySelectorAll("span, div")].filter(
        (part) => !part.closest("[data-user-content]"),
      );
      for (const part of parts) {
        if (part.scrollWidth > part.clientWidth + 1 && part.clientWidth > 0) {
          found.push(
            `${(button.textContent ?? "").trim().slice(0, 40) || button.getAttribute("aria-label")} (${part.scrollWidth} > ${part.clientWidth})`,
          );
          break;
        }
      }
    }
    return [...new Set(found)];
  });
}

describe("layout in every language and window size", () => {
  let shell;
  let project;

  before(async () => {
    project = tempFolder("zv-e2e-layout-");
    writeFileSync(join(project.path, "main.py"), "print('hello')\n");
    shell = await openProjectShell(project.path, {
      ide: false,
      viewport: SIZES[0],
    });
  });

  after(async () => {
    await shell?.close();
    project?.remove();
  });

  async function useLocale(code) {
    const { page } = shell;
    await page.evaluate(
      (c) => localStorage.setItem("zv_desktop_locale", c),
      code,
    );
    await page.reload();
    await page.getByTestId("titlebar").waitFor();
    await page.getByTestId("splash").waitFor({ state: "detached" });
  }

  /** Gathers the clipped buttons of each screen noted, each line naming where it was seen. */
  function clippedCollector(page) {
    const clipped = [];
    const note = async (where) => {
      for (const line of await clippedButtons(page))
        clipped.push(`${where}: ${line}`);
    };
    return { clipped, note };
  }

  it("clips no button's text on any screen", async () => {
    const { page } = shell;
    const { clipped, note } = clippedCollector(page);
    for (const size of SIZES) {
      await page.setViewportSize(size);
      for (const code of LANGUAGES) {
        await useLocale(code);
        const at = `${size.width}×${size.height} ${code}`;
        await page.getByTestId("titlebar-home").click();
        await page.getByTestId("start-screen").waitFor();
        await note(`${at} start screen`);
        await page.getByTestId("mode-deck").click();
        await page.getByTestId("deck-sidebar").waitFor();
        await note(`${at} Deck`);
        await page.getByTestId("mode-ide").click();
        await page.getByTestId("ide-view").waitFor();
        await page.getByTestId("file-tree").getByText("main.py").click();
        await page.getByTestId("code-editor").locator(".cm-content").waitFor();
        await note(`${at} IDE`);
        for (const tab of SETTINGS_TABS) {
          await page.getByTestId("settings-button").click();
          await page.getByTestId(`settings-tab-${tab}`).click();
          await page.waitForTimeout(100);
          await note(`${at} settings, ${tab}`);
        }
      }
    }
    assert.deepEqual(clipped, []);
  });

  it("clips no button's text in the disk bar, its comparison, the unsaved-work question or a reply's cards", async () => {
    const { page } = shell;
    const { clipped, note } = clippedCollector(page);
    for (const size of SIZES) {
      await page.setViewportSize(size);
      for (const code of LANGUAGES) {
        await useLocale(code);
        const at = `${size.width}×${size.height} ${code}`;
        await page.getByTestId("mode-ide").click();
        await page.getByTestId("ide-view").waitFor();
        await dirtyThenChangedOnDisk(
          page,
          join(project.path, "main.py"),
          "main.py",
          `print('${at}')\n`,
        );
        await note(`${at} disk bar`);
        const compare = await openDiskCompare(page);
        await note(`${at} disk comparison`);
        await page.keyboard.press("Escape");
        await compare.waitFor({ state: "detached" });
        const question = await askUnsavedQuestion(page, "main.py");
        await note(`${at} unsaved-work question`);
        await page.keyboard.press("Escape");
        await question.waitFor({ state: "detached" });
        await loadFromDisk(page);

        await page.getByTestId("mode-deck").click();
        await page.getByTestId("deck-sidebar").waitFor();
        await streamPlanAndChange(page, shell.gateway, "main.py");
        await note(`${at} reply with a plan and a change card`);
        await streamCutReply(page, shell.gateway);
        await note(`${at} reply cut mid-stream`);
      }
    }
    assert.deepEqual(clipped, []);
  });

  it("keeps notices off the composer's controls", async () => {
    const { page } = shell;
    await useLocale("ru");
    for (const size of SIZES) {
      await page.setViewportSize(size);
      await page.getByTestId("titlebar-home").click();
      // Opening the folder again shows the notice over the Deck.
      await page
        .getByTestId("start-screen")
        .getByText("Открыть папку проекта")
        .click();
      await page.getByTestId("notice").waitFor();
      const overlaps = await page.evaluate(() => {
        const notice = document
          .querySelector('[data-testid="notice"]')
          .getBoundingClientRect();
        const hit = [];
        for (const control of document.querySelectorAll(
          '[data-testid="composer"] button, [data-testid="composer"] textarea',
        )) {
          const box = control.getBoundingClientRect();
          if (box.width === 0) continue;
          if (
            box.left < notice.right &&
            box.right > notice.left &&
            box.top < notice.bottom &&
            box.bottom > notice.top
          )
            hit.push(control.getAttribute("aria-label") ?? control.textContent);
        }
        return hit;
      });
      assert.deepEqual(overlaps, [], `${size.width}×${size.height}`);
    }
  });

  it("keeps a settings banner in view on a scrolled page", async () => {
    const { page } = shell;
    await page.setViewportSize(SIZES[0]);
    await page.getByTestId("settings-button").click();
    await page.getByTestId("settings-tab-ollama").click();
    await page.getByTestId("settings-ollama").waitFor();
    const scroller = page.locator(".zv-settings__page");
    await scroller.evaluate((element) => {
      element.scrollTop = element.scrollHeight;
    });
    assert.ok((await scroller.evaluate((element) => element.scrollTop)) > 300);
    // Pressed where it is, without scrolling the page back up.
    await page.getByTestId("ollama-check").dispatchEvent("click");
    const banner = page.getByTestId("settings-banner");
    await banner.waitFor();
    const box = await banner.evaluate((element) => {
      const rect = element.getBoundingClientRect();
      return { top: rect.top, bottom: rect.bottom, height: innerHeight };
    });
    assert.ok(
      box.top >= 0 && box.bottom <= box.height,
      `banner at ${box.top}..${box.bottom} of ${box.height}`,
    );
  });
});
