// The editor against `zelvorant-studio --serve`, a real project folder and
// Debian's Chromium: saves write exactly the bytes the user changed, a file
// that is not UTF-8 text is never written, a save over a file changed on disk
// asks first, changes made outside reach the tree and the open tabs, and
// Ctrl+P finds any file.
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";

import { openProjectShell } from "../lib/shellSetup.js";
import { tempFolder } from "../lib/studio.js";

// Bytes that are not UTF-8 (a Latin-1 "é" and a NUL): shown with replacements, never written.
const BINARY = Buffer.from([
  0x89, 0x50, 0x4e, 0x47, 0x00, 0xe9, 0x0d, 0x0a, 0xff,
]);

describe("editor on a real project folder", () => {
  let shell;
  let page;
  let project;
  const file = (...parts) => join(project.path, ...parts);

  before(async () => {
    project = tempFolder("zv-e2e-editor-");
    mkdirSync(file("src", "deep", "er"), { recursive: true });
    writeFileSync(file("src", "main.rs"), "fn main() {\r\n    run();\r\n}\r\n");
    writeFileSync(file("notes.txt"), "first\nsecond");
    writeFileSync(file("logo.png"), BINARY);
    writeFileSync(
      file("src", "deep", "er", "hidden_module.ts"),
      "export {};\n",
    );
    writeFileSync(
      file("long.ts"),
      Array.from({ length: 120 }, (_, i) => `const value${i} = ${i};`).join(
        "\n",
      ),
    );

    shell = await openProjectShell(project.path);
    page = shell.page;
  });

  after(async () => {
    await shell?.close();
    project?.remove();
  });

  const tree = () => page.getByTestId("file-tree");
  const content = () => page.getByTestId("code-editor").locator(".cm-content");
  const question = () => page.getByTestId("question");

  async function openFromTree(name) {
    await tree().getByText(name, { exact: true }).click();
    await page
      .locator(`[data-testid="code-editor"][data-path$="/${name}"]`)
      .waitFor();
  }

  it("keeps CR LF and a missing final line feed when one character is typed", async () => {
    await openFromTree("main.rs");
    await content().getByText("run();").click();
    await page.keyboard.press("End");
    await page.keyboard.type(" // ok");
    await page.keyboard.press("Control+s");
    await page.getByTestId("notice").getByText("Сохранено: main.rs").waitFor();
    assert.equal(
      readFileSync(file("src", "main.rs"), "latin1"),
      "fn main() {\r\n    run(); // ok\r\n}\r\n",
    );

    await openFromTree("notes.txt");
    await content().getByText("second").click();
    await page.keyboard.press("End");
    await page.keyboard.type("!");
    await page.keyboard.press("Control+s");
    await page
      .getByTestId("notice")
      .getByText("Сохранено: notes.txt")
      .waitFor();
    assert.equal(readFileSync(file("notes.txt"), "utf8"), "first\nsecond!");
  });

  it("opens a binary file read-only with the reason and never writes it", async () => {
    await openFromTree("logo.png");
    await page
      .getByTestId("read-only-reason")
      .getByText("Только чтение: файл не в кодировке UTF-8 или двоичный", {
        exact: false,
      })
      .waitFor();
    await content().click();
    await page.keyboard.type("typed");
    await page.keyboard.press("Control+s");
    await page
      .getByTestId("notice")
      .getByText("Файл открыт только для чтения и не сохраняется")
      .waitFor();
    assert.deepEqual(readFileSync(file("logo.png")), BINARY);
  });

  it("asks before a save overwrites a change made on disk, and writes only when told", async () => {
    await openFromTree("main.rs");
    await content().getByText("fn main() {").click();
    await page.keyboard.press("End");
    await page.keyboard.type(" /* mine */");
    // Changed from outside while the tab holds unsaved text.
    writeFileSync(file("src", "main.rs"), "fn main() {}\n");
    await page
      .getByTestId("disk-changed")
      .getByText("Файл изменён на диске")
      .waitFor();
    await page.keyboard.press("Control+s");
    await question().getByText("Файл изменён на диске").waitFor();
    await question().getByRole("button", { name: "Отмена" }).click();
    assert.equal(
      readFileSync(file("src", "main.rs"), "utf8"),
      "fn main() {}\n",
    );

    await page
      .getByTestId("disk-changed")
      .getByRole("button", { name: "Сравнить" })
      .click();
    await page.getByTestId("disk-compare").waitFor();
    await page
      .getByTestId("disk-compare")
      .getByRole("button", { name: "Оставить мои изменения" })
      .click();
    await content().getByText("fn main() {").click();
    await page.keyboard.press("Control+s");
    await page.getByTestId("notice").getByText("Сохранено: main.rs").waitFor();
    assert.match(
      readFileSync(file("src", "main.rs"), "utf8"),
      /^fn main\(\) \{ \/\* mine \*\/\r\n/,
    );
  });

  it("shows files made outside in the tree and reloads an unchanged tab", async () => {
    writeFileSync(file("made-in-terminal.md"), "# hello\n");
    await tree().getByText("made-in-terminal.md").waitFor();
    await openFromTree("made-in-terminal.md");
    writeFileSync(file("made-in-terminal.md"), "# changed outside\n");
    await content().getByText("# changed outside").waitFor();
    assert.equal(await page.getByTestId("disk-changed").count(), 0);
  });

  it("finds a deep file with Ctrl+P", async () => {
    await page.keyboard.press("Control+p");
    await page.getByTestId("quick-open-input").fill("hidmod");
    await page
      .locator(
        '[data-testid="quick-open-item"][data-path="src/deep/er/hidden_module.ts"]',
      )
      .waitFor();
    await page.keyboard.press("Enter");
    await page
      .locator('[data-testid="code-editor"][data-path$="/hidden_module.ts"]')
      .waitFor();
  });

  it("holds the cursor still while keys come, and blinks it again after a pause", async () => {
    await openFromTree("notes.txt");
    await content().getByText("second").click();
    const blinking = () =>
      page.evaluate(() =>
        document
          .querySelector('[data-testid="code-editor"] .cm-cursorLayer')
          .getAnimations()
          .some((animation) => animation.playState === "running"),
      );
    await page.waitForFunction(() => {
      const layer = document.querySelector(
        '[data-testid="code-editor"] .cm-cursorLayer',
      );
      return layer.getAnimations().length > 0;
    });
    await page.keyboard.press("End");
    await page.keyboard.type("ab");
    assert.equal(await blinking(), false);
    const cursor = page.locator(
      '[data-testid="code-editor"] .cm-cursor-primary',
    );
    assert.equal(
      await cursor.evaluate((element) => getComputedStyle(element).display),
      "block",
    );
    await page.waitForFunction(
      () =>
        document
          .querySelector('[data-testid="code-editor"] .cm-cursorLayer')
          .getAnimations()
          .some((animation) => animation.playState === "running"),
      null,
      { timeout: 3000 },
    );
    await page.keyboard.press("Backspace");
    await page.keyboard.press("Backspace");
    await page.keyboard.press("Control+s");
  });

  it("shows the completion list whole when it reaches past the editor's pane", async () => {
    await openFromTree("long.ts");
    await content().getByText("const value0 = 0;").click();
    // The last line at the pane's bottom edge: the list opens below it.
    await page.keyboard.press("Control+End");
    await page.keyboard.press("Enter");
    await page.keyboard.type("valu");
    const list = page.locator(".cm-tooltip-autocomplete");
    await list.getByText("value119").first().waitFor();
    const placement = await list.evaluate((element) => {
      const box = element.getBoundingClientRect();
      const pane = document
        .querySelector('[data-testid="code-editor"]')
        .getBoundingClientRect();
      const bottom = document.elementFromPoint(
        box.left + box.width / 2,
        box.bottom - 3,
      );
      return {
        insidePane: element.closest('[data-testid="code-editor"]') !== null,
        pastPane: box.bottom > pane.bottom,
        bottomShown: element.contains(bottom),
      };
    });
    assert.deepEqual(placement, {
      insidePane: false,
      pastPane: true,
      bottomShown: true,
    });
    await page.keyboard.press("Escape");
  });
});
