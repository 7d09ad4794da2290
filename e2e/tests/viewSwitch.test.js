// A switch between the Deck and the IDE keeps each layout as the user left it,
// in a real browser against `zelvorant-studio --serve` and a real project: the
// editor's undo history, a command typed but not yet run (held by the panel
// alone, so it survives only if the panel did), the terminal's output,
// and the conversation's end above the composer.
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";

import { openProjectShell } from "../lib/shellSetup.js";
import { tempFolder } from "../lib/studio.js";

describe("switching between the Deck and the IDE", () => {
  let shell;
  let page;
  let project;

  before(async () => {
    project = tempFolder("zv-e2e-switch-");
    writeFileSync(join(project.path, "notes.txt"), "first\nsecond\n");
    shell = await openProjectShell(project.path);
    page = shell.page;
  });

  after(async () => {
    await shell?.close();
    project?.remove();
  });

  const ide = () => page.getByTestId("ide-view");
  const deck = () => page.getByTestId("deck-view");
  const editorText = () =>
    ide().getByTestId("code-editor").locator(".cm-content").innerText();

  async function toDeck() {
    await page.getByTestId("mode-deck").click();
    await deck().waitFor();
    await ide().waitFor({ state: "hidden" });
  }

  async function toIde() {
    await page.getByTestId("mode-ide").click();
    await ide().waitFor();
    await deck().waitFor({ state: "hidden" });
  }

  it("keeps the editor's undo history, the typed command and the output", async () => {
    await ide().getByTestId("file-tree").getByText("notes.txt").click();
    const content = ide().getByTestId("code-editor").locator(".cm-content");
    await content.getByText("second").click();
    await page.keyboard.press("End");
    await page.keyboard.type(" edited");
    const input = ide().getByTestId("terminal-input");
    await input.fill("echo kept-$((20+22))");
    await input.press("Enter");
    await ide().getByTestId("terminal").getByText("kept-42").waitFor();
    await input.fill("echo not yet run");

    await toDeck();
    await toIde();

    assert.equal(await input.inputValue(), "echo not yet run");
    await ide().getByTestId("terminal").getByText("kept-42").waitFor();
    assert.match(await editorText(), /second edited/);
    // What was typed before the switch is still one undo away.
    await content.getByText("second edited").click();
    await page.keyboard.press("Control+z");
    await page.waitForFunction(
      () =>
        !document
          .querySelector('[data-testid="ide-view"] .cm-content')
          ?.textContent.includes("edited"),
    );
  });

  it("shows the conversation's end above the composer after a switch back", async () => {
    await toDeck();
    const composer = deck().getByTestId("composer");
    for (const task of ["Первая задача", "Вторая задача"]) {
      await composer.getByRole("textbox").fill(task);
      await composer.getByRole("textbox").press("Enter");
      await deck().getByText(`Эхо: ${task}`).waitFor();
    }
    await toIde();
    await toDeck();
    const last = deck().getByTestId("assistant-message").last();
    const lastBox = await last.boundingBox();
    const composerBox = await composer.boundingBox();
    assert.ok(lastBox && composerBox);
    assert.ok(
      lastBox.y + lastBox.height <= composerBox.y + 1,
      `the last reply ends at ${lastBox.y + lastBox.height}, the composer starts at ${composerBox.y}`,
    );
    // The composer takes the focus again, so typing goes on at once.
    assert.equal(
      await page.evaluate(
        () =>
          document.activeElement?.closest('[data-testid="deck-view"]') !== null,
      ),
      true,
    );
  });
});
