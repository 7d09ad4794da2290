// Every screen and dialog checked by axe-core in both palettes against
// `zelvorant-studio --serve`: no serious or critical violation of WCAG 2.1
// A/AA, colour contrast included.
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";

import AxeBuilder from "@axe-core/playwright";

import { startGatewayDouble } from "../../tools/gateway-double.mjs";
import { openProjectShell } from "../lib/shellSetup.js";
import { pointAtGateway } from "../lib/signIn.js";
import { launchBrowser, startServe, tempFolder } from "../lib/studio.js";
import { commitAll } from "../lib/gitProject.js";
import { SETTINGS_TABS } from "../lib/screens.js";
import {
  askUnsavedQuestion,
  dirtyThenChangedOnDisk,
  loadFromDisk,
  openDiskCompare,
  streamCutReply,
  streamPlanAndChange,
} from "../lib/dialogWalks.js";

const PALETTES = ["dark", "light"];

/** The serious and critical violations on the page, one line each with where they are. */
async function violations(page) {
  const result = await new AxeBuilder({ page })
    .withTags(["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"])
    .analyze();
  return result.violations
    .filter((v) => v.impact === "serious" || v.impact === "critical")
    .flatMap((v) =>
      v.nodes.map(
        (node) =>
          `${v.id}: ${node.target.join(" ")} — ${(node.failureSummary ?? "").split("\n").slice(1).join(" ").slice(0, 160)}`,
      ),
    );
}

/** The test id, or else the role and text, of the focused element. */
function focusedName(page) {
  return page.evaluate(() => {
    const element = document.activeElement;
    if (!(element instanceof HTMLElement)) return null;
    return (
      element.dataset.testid ??
      `${element.getAttribute("role") ?? element.tagName.toLowerCase()} ${element.textContent?.trim()}`
    );
  });
}

/** Sets the palette through the page's own preference and waits for it. */
async function usePalette(page, palette) {
  const current = await page.evaluate(
    () => document.documentElement.dataset.theme ?? "dark",
  );
  if (current === palette) return;
  await page.getByTestId("theme-toggle").click();
  await page.waitForFunction(
    (p) => document.documentElement.dataset.theme === p,
    palette,
  );
}

/**
 * Walks the page with Tab from the top and checks that each control that takes
 * the focus draws a ring: an outline, or for a text field its own caret.
 */
async function expectFocusRings(page, where, stops = 40) {
  await page.evaluate(() => {
    if (document.activeElement instanceof HTMLElement)
      document.activeElement.blur();
  });
  const bare = [];
  for (let i = 0; i < stops; i++) {
    await page.keyboard.press("Tab");
    const focused = await page.evaluate(() => {
      const element = document.activeElement;
      if (!element || element === document.body) return null;
      const text =
        element.matches("input, textarea, [contenteditable=true]") ||
        element.closest(".cm-editor") !== null;
      const style = getComputedStyle(element);
      const ring =
        style.outlineStyle !== "none" && parseFloat(style.outlineWidth) >= 1;
      return {
        ok: text || ring,
        name: `${element.tagName.toLowerCase()} ${(element.getAttribute("aria-label") ?? element.textContent ?? "").trim().slice(0, 30)}`,
      };
    });
    if (focused && !focused.ok) bare.push(focused.name);
  }
  assert.deepEqual([...new Set(bare)], [], `${where}: no focus ring`);
}

describe("accessibility checked by axe in both palettes", () => {
  const found = [];
  async function check(page, where) {
    // Transitions settle before colours are measured.
    await page.waitForTimeout(250);
    for (const line of await violations(page)) found.push(`${where}: ${line}`);
  }

  after(() => {
    if (found.length > 0) console.log(found.join("\n"));
  });

  it("finds nothing on the sign-in screen and its form", async () => {
    const gateway = await startGatewayDouble({ port: 0, sitePort: null });
    const studio = await startServe();
    const browser = await launchBrowser();
    try {
      const page = await browser.context.newPage();
      await page.goto(studio.address);
      await pointAtGateway(page, gateway.url);
      const screen = page.getByTestId("signin-screen");
      await screen.waitFor();
      for (const palette of PALETTES) {
        const theme = await page.evaluate(
          () => document.documentElement.dataset.theme ?? "dark",
        );
        if (theme !== palette)
          await screen
            .getByRole("button", { name: /Светлая тема|Тёмная тема/ })
            .click();
        await check(page, `${palette}: sign-in screen`);
        await screen.locator("button").filter({ hasText: "ZV-XXXXXX" }).click();
        await check(page, `${palette}: sign-in form`);
        await screen.locator("button").filter({ hasText: "ZV-XXXXXX" }).click();
      }
    } finally {
      await browser.close();
      await studio.stop();
      await gateway.close();
    }
    assert.deepEqual(found, []);
  });

  describe("the signed-in shell", () => {
    let shell;
    let project;

    before(async () => {
      project = tempFolder("zv-e2e-axe-");
      writeFileSync(join(project.path, "main.py"), "print('old')\n");
      commitAll(project.path);
      writeFileSync(join(project.path, "main.py"), "print('new')\n");
      shell = await openProjectShell(project.path, {
        ide: false,
        viewport: { width: 1280, height: 800 },
      });
    });

    after(async () => {
      await shell?.close();
      project?.remove();
    });

    it("finds nothing on any screen, list or dialog", async () => {
      const { page } = shell;
      for (const palette of PALETTES) {
        await usePalette(page, palette);
        await page.getByTestId("titlebar-home").click();
        await page.getByTestId("start-screen").waitFor();
        await check(page, `${palette}: start screen`);

        await page.getByTestId("mode-deck").click();
        await page.getByTestId("deck-sidebar").waitFor();
        await check(page, `${palette}: Deck`);
        for (const kind of ["model", "autonomy", "reasoning"]) {
          await page.getByTestId(`${kind}-button`).first().click();
          await page.getByTestId(`${kind}-popover`).waitFor();
          await check(page, `${palette}: ${kind} list`);
          await page.keyboard.press("Escape");
          await page
            .getByTestId(`${kind}-popover`)
            .waitFor({ state: "detached" });
          // Escape gives the focus back to the button that opened the list.
          assert.equal(
            await page.evaluate(() => document.activeElement?.dataset.testid),
            `${kind}-button`,
          );
        }
        await page.getByTestId("sidebar-git").locator("button").click();
        await page.getByRole("dialog").getByText("main.py").first().waitFor();
        await check(page, `${palette}: Git changes dialog`);
        await page.keyboard.press("Escape");
        await page.getByRole("dialog").waitFor({ state: "detached" });

        await expectFocusRings(page, `${palette}: Deck`);

        await page.getByTestId("mode-ide").click();
        await page.getByTestId("ide-view").waitFor();
        await page.getByTestId("file-tree").getByText("main.py").click();
        await page.getByTestId("code-editor").locator(".cm-content").waitFor();
        await check(page, `${palette}: IDE`);
        await page.keyboard.press("Control+p");
        await page.getByTestId("quick-open-item").first().waitFor();
        await check(page, `${palette}: quick open`);
        await page.keyboard.press("Escape");
        await page.getByTestId("quick-open").waitFor({ state: "detached" });

        await expectFocusRings(page, `${palette}: IDE`);

        await dirtyThenChangedOnDisk(
          page,
          join(project.path, "main.py"),
          "main.py",
          `print('disk ${palette}')\n`,
        );
        await check(page, `${palette}: disk bar`);
        const compare = await openDiskCompare(page);
        await check(page, `${palette}: disk comparison`);
        await page.keyboard.press("Escape");
        await compare.waitFor({ state: "detached" });
        // Escape gives the focus back to the bar's button that opened the comparison.
        assert.equal(await focusedName(page), "button Сравнить");
        const question = await askUnsavedQuestion(page, "main.py");
        await check(page, `${palette}: unsaved-work question`);
        await page.keyboard.press("Escape");
        await question.waitFor({ state: "detached" });
        // The tab stays open, and the focus is back on it.
        assert.equal(await focusedName(page), "tab main.py");
        await loadFromDisk(page);

        for (const tab of SETTINGS_TABS) {
          await page.getByTestId("settings-button").click();
          await page.getByTestId(`settings-tab-${tab}`).click();
          await check(page, `${palette}: settings, ${tab}`);
          if (tab === "appearance") {
            await page
              .getByTestId("language-picker")
              .getByRole("button")
              .click();
            await page.getByRole("listbox").waitFor();
            await check(page, `${palette}: language list`);
            await page.keyboard.press("Escape");
          }
        }
        await page.getByTestId("mode-deck").click();
        await streamPlanAndChange(page, shell.gateway, "main.py");
        await check(page, `${palette}: reply with a plan and a change card`);
        await streamCutReply(page, shell.gateway);
        await check(page, `${palette}: reply cut mid-stream, with its retry`);
      }
      assert.deepEqual(found, []);
    });

    it("puts the focus in the composer when the start screen or the Deck opens", async () => {
      const { page } = shell;
      const inComposer = () =>
        page.evaluate(
          () =>
            document.activeElement?.closest('[data-testid="composer"]') !==
              null && document.activeElement?.tagName === "TEXTAREA",
        );
      await page.reload();
      await page.getByTestId("splash").waitFor({ state: "detached" });
      await page.getByTestId("titlebar-home").click();
      await page.getByTestId("start-screen").waitFor();
      await page.reload();
      await page.getByTestId("start-screen").waitFor();
      await page.getByTestId("splash").waitFor({ state: "detached" });
      assert.equal(await inComposer(), true, "start screen at start");
      await page.getByTestId("mode-deck").click();
      await page.getByTestId("deck-sidebar").waitFor();
      assert.equal(await inComposer(), true, "Deck");
    });
  });
});
