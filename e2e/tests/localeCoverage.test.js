// Every screen and dialog in English, German, Spanish and Chinese against
// `zelvorant-studio --serve`: no Cyrillic letter is left anywhere on the page
// (text, tooltips, labels, placeholders) except in content that comes from
// outside the studio: the account's name and what the gateway double reports
// about the plan, its windows and its router's choice; the languages' own
// names in the language list carry their lang attribute.
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";

import { startGatewayDouble } from "../../tools/gateway-double.mjs";
import { pointAtGateway, signInByPassword } from "../lib/signIn.js";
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

const ACCOUNT = {
  name: "Анна Петрова",
  email: "anna@example.test",
  password: "secret-1",
};

/** Texts that are not the studio's own: the user's name and the gateway's reports. */
const OUTSIDE_CONTENT = [
  "Анна Петрова",
  "Анна",
  // Why the gateway's router chose a model, as the gateway says it.
  "баланс скорости и качества",
  "×5 к лимитам",
  "1 990 ₽ / мес",
  "1 июля",
  "Окно 5 часов",
  "Неделя",
  /\d+ д \d+ ч/g,
  /\d+ ч \d+ мин/g,
];

/** A new task's title and the router's short label, as each language writes them. */
const DEFAULT_TITLES = {
  en: "New task",
  de: "Neue Aufgabe",
  es: "Nueva tarea",
  zh: "新任务",
};
const AUTO_LABELS = { en: "Auto", de: "Auto", es: "Auto", zh: "自动" };

/** The Cyrillic words on the page outside the known outside content, with a little context. */
async function cyrillicLeft(page) {
  const texts = await page.evaluate(() => {
    const parts = [];
    const walker = document.createTreeWalker(
      document.body,
      NodeFilter.SHOW_TEXT,
    );
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const parent = node.parentElement;
      if (!parent || parent.closest("[data-user-content], script, style"))
        continue;
      // A language's own name is written in that language (marked with its lang).
      const marked = parent.closest("[lang]");
      if (
        marked &&
        marked !== document.documentElement &&
        marked.lang !== document.documentElement.lang
      )
        continue;
      if (parent.getClientRects().length === 0) continue;
      parts.push(node.textContent ?? "");
    }
    for (const element of document.body.querySelectorAll("*")) {
      if (element.closest("[data-user-content]")) continue;
      for (const attribute of ["title", "aria-label", "placeholder", "alt"]) {
        const value = element.getAttribute(attribute);
        if (value) parts.push(value);
      }
    }
    return parts;
  });
  const found = [];
  for (let text of texts) {
    for (const outside of OUTSIDE_CONTENT) text = text.replaceAll(outside, " ");
    if (/[\u0400-\u04FF]/.test(text)) found.push(text.trim().slice(0, 120));
  }
  return [...new Set(found)];
}

describe("every screen in the chosen language", () => {
  let gateway;
  let studio;
  let browser;
  let page;
  let project;
  const visited = [];

  before(async () => {
    project = tempFolder("zv-e2e-locale-");
    writeFileSync(join(project.path, "main.py"), "print('old')\n");
    commitAll(project.path);
    writeFileSync(join(project.path, "main.py"), "print('new')\n");

    gateway = await startGatewayDouble({ port: 0, sitePort: null });
    gateway.control({ reset: true, accounts: [ACCOUNT] });
    studio = await startServe({ ZELVORANT_TEST_FOLDER_DIALOG: project.path });
    browser = await launchBrowser();
    page = await browser.context.newPage();
    await page.setViewportSize({ width: 1280, height: 800 });
    await page.goto(studio.address);
    await page.evaluate(() =>
      localStorage.setItem("zv_ollama_url", "http://127.0.0.1:9"),
    );
    await pointAtGateway(page, gateway.url);
  });

  after(async () => {
    await browser?.close();
    await studio?.stop();
    await gateway?.close();
    project?.remove();
  });

  async function useLocale(code) {
    await page.evaluate(
      (c) => localStorage.setItem("zv_desktop_locale", c),
      code,
    );
    await page.reload();
  }

  async function expectNoCyrillic(where) {
    visited.push(where);
    assert.deepEqual(await cyrillicLeft(page), [], where);
  }

  it("leaves no Russian on the sign-in screen", async () => {
    for (const code of ["en", "de", "es", "zh"]) {
      await useLocale(code);
      await page.getByTestId("signin-screen").waitFor();
      await expectNoCyrillic(`${code}: sign-in screen`);
      await page
        .getByTestId("signin-screen")
        .locator("button")
        .filter({ hasText: "ZV-XXXXXX" })
        .click();
      await expectNoCyrillic(`${code}: sign-in screen, direct form`);
    }
  });

  it("leaves no Russian on the start screen, the Deck and the Git changes dialog", async () => {
    await useLocale("ru");
    await signInByPassword(page, ACCOUNT);
    await page.getByTestId("titlebar").waitFor();
    await page
      .getByTestId("start-screen")
      .getByText("Открыть папку проекта")
      .click();
    await page.getByTestId("notice").waitFor();

    for (const code of ["en", "de", "es", "zh"]) {
      await useLocale(code);
      await page.getByTestId("titlebar").waitFor();
      await page.getByTestId("splash").waitFor({ state: "detached" });
      await page.getByTestId("titlebar-home").click();
      await page.getByTestId("start-screen").waitFor();
      await expectNoCyrillic(`${code}: start screen`);

      await page.getByTestId("mode-deck").click();
      await page.getByTestId("deck-sidebar").waitFor();
      await expectNoCyrillic(`${code}: Deck`);
      await page.getByTestId("sidebar-git").locator("button").click();
      await page.getByRole("dialog").waitFor();
      await page.getByRole("dialog").getByText("main.py").first().waitFor();
      await expectNoCyrillic(`${code}: Git changes dialog`);
      await page.keyboard.press("Escape");
      await page.getByRole("dialog").waitFor({ state: "detached" });
    }
  });

  /** Opens a composer popover by its button, checks it, and closes it with Escape. */
  async function expectPopoverClean(code, where, kind) {
    // The hidden layout keeps its own composer: only the shown one counts.
    await page
      .getByTestId(`${kind}-button`)
      .filter({ visible: true })
      .first()
      .click();
    await page.getByTestId(`${kind}-popover`).waitFor();
    await expectNoCyrillic(`${code}: ${where}, ${kind} list`);
    await page.keyboard.press("Escape");
    await page.getByTestId(`${kind}-popover`).waitFor({ state: "detached" });
  }

  it("leaves no Russian in the composer's lists, the IDE, quick open and every settings tab", async () => {
    for (const code of ["en", "de", "es", "zh"]) {
      await useLocale(code);
      await page.getByTestId("titlebar").waitFor();
      await page.getByTestId("splash").waitFor({ state: "detached" });
      await page.getByTestId("mode-deck").click();
      await page.getByTestId("deck-sidebar").waitFor();
      for (const kind of ["model", "autonomy", "reasoning"])
        await expectPopoverClean(code, "Deck", kind);

      await page.getByTestId("mode-ide").click();
      await page.getByTestId("ide-view").waitFor();
      await page.getByTestId("file-tree").getByText("main.py").click();
      await page.getByTestId("code-editor").locator(".cm-content").waitFor();
      // The chat column's default title and the router's short label.
      await page
        .getByTestId("chat-panel")
        .getByText(DEFAULT_TITLES[code])
        .waitFor();
      await page
        .getByTestId("chat-panel")
        .getByTestId("model-button")
        .getByText(AUTO_LABELS[code])
        .waitFor();
      await expectNoCyrillic(`${code}: IDE with an open file, terminal panel`);
      await expectPopoverClean(code, "IDE", "model");

      await page.keyboard.press("Control+p");
      await page.getByTestId("quick-open").waitFor();
      await page.getByTestId("quick-open-item").first().waitFor();
      await expectNoCyrillic(`${code}: quick open`);
      await page.keyboard.press("Escape");
      await page.getByTestId("quick-open").waitFor({ state: "detached" });

      for (const tab of SETTINGS_TABS) {
        await page.getByTestId("settings-button").click();
        await page.getByTestId(`settings-tab-${tab}`).click();
        await page.waitForTimeout(150);
        await expectNoCyrillic(`${code}: settings, ${tab}`);
        if (tab === "appearance") {
          await page.getByTestId("language-picker").getByRole("button").click();
          await page.getByRole("listbox").waitFor();
          await expectNoCyrillic(`${code}: language list`);
          await page.keyboard.press("Escape");
          await page.getByRole("listbox").waitFor({ state: "detached" });
        }
      }
    }
  });

  it("leaves no Russian in the disk bar and its comparison, the unsaved-work question and streamed replies", async () => {
    for (const code of ["en", "de", "es", "zh"]) {
      await useLocale(code);
      await page.getByTestId("titlebar").waitFor();
      await page.getByTestId("splash").waitFor({ state: "detached" });
      await page.getByTestId("mode-ide").click();
      await page.getByTestId("ide-view").waitFor();
      await dirtyThenChangedOnDisk(
        page,
        join(project.path, "main.py"),
        "main.py",
        `print('disk ${code}')\n`,
      );
      await expectNoCyrillic(`${code}: disk bar`);
      const compare = await openDiskCompare(page);
      await expectNoCyrillic(`${code}: disk comparison`);
      await page.keyboard.press("Escape");
      await compare.waitFor({ state: "detached" });
      const question = await askUnsavedQuestion(page, "main.py");
      await expectNoCyrillic(`${code}: unsaved-work question`);
      await page.keyboard.press("Escape");
      await question.waitFor({ state: "detached" });
      await loadFromDisk(page);

      await page.getByTestId("mode-deck").click();
      await page.getByTestId("deck-sidebar").waitFor();
      await streamPlanAndChange(page, gateway, "main.py");
      await expectNoCyrillic(`${code}: reply with a plan and a change card`);
      await streamCutReply(page, gateway);
      await expectNoCyrillic(`${code}: reply cut mid-stream, with its retry`);
    }
  });

  it("shows a failure of the core as a notice in the chosen language", async () => {
    // Over the editor's limit of 2 MiB by one byte: the core refuses to read it.
    writeFileSync(
      join(project.path, "big.log"),
      "x".repeat(2 * 1024 * 1024 + 1),
    );
    await useLocale("en");
    await page.getByTestId("titlebar").waitFor();
    await page.getByTestId("splash").waitFor({ state: "detached" });
    await page.getByTestId("mode-ide").click();
    await page.getByTestId("file-tree").getByText("big.log").click();
    const notice = page.getByTestId("notice");
    await notice.waitFor();
    assert.equal(
      await notice.innerText(),
      "The file is too large (> 2 MB) for the built-in editor.",
    );
    await expectNoCyrillic("en: notice of a core failure");
  });

  after(() => {
    // The screens walked, for the record of the run.
    console.log(`walked: ${visited.join("; ")}`);
  });
});
