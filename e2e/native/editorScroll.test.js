// The real window: typing in the middle of a file scrolls only the editor's
// own scroller. WebKit, revealing the caret after a key on a new line, once
// scrolled the pane around the editor instead (a pane that clips its
// overflow), leaving the editor's scroller at its top: its scroll bar showed
// the top of the file and the wheel could not scroll up. Runs under xvfb-run
// (scripts/test-e2e.sh).
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";

import { openBenchShell } from "../lib/benchShell.js";
import { editorSpeedScript, lines } from "../lib/editorSpeed.js";
import { waitInPage } from "../lib/pageDriver.js";
import { tempFolder } from "../lib/studio.js";

describe("typing in the middle of a file in the window", () => {
  let project;
  let shell;

  before(async () => {
    project = tempFolder("zv-native-editor-scroll-");
    writeFileSync(join(project.path, "middle.ts"), lines(2000));
    shell = await openBenchShell("webkitgtk", project.path);
    await waitInPage(
      shell.driver,
      () =>
        [...document.querySelectorAll('[data-testid="tree-body"] button')].some(
          (button) => button.textContent === "middle.ts",
        ),
      null,
      { what: "the tree to list middle.ts" },
    );
  });

  after(async () => {
    await shell?.close();
    project?.remove();
  });

  it("scrolls the editor, never the pane around it, and keeps the caret in view", async () => {
    const { driver } = shell;
    await driver.evaluate(editorSpeedScript);
    await driver.evaluate(() => window.__zvEditorSpeed.open("middle.ts"));
    await driver.evaluate(() => window.__zvEditorSpeed.caretToMiddle());
    // New lines with letters on them (the first letter on an empty line is the
    // one that scrolled the pane), a frame apart as a person types; the pane's
    // scroll is read after each key.
    const paneScrollTops = [];
    for (const key of ["x", "Enter", "x", "x", "Enter", "x"]) {
      await driver.press(key);
      paneScrollTops.push(
        await driver.evaluate(
          () =>
            new Promise((resolve) =>
              requestAnimationFrame(() =>
                setTimeout(
                  () => resolve(document.querySelector('[data-testid="code-editor"]').scrollTop),
                  20,
                ),
              ),
            ),
        ),
      );
    }
    assert.deepEqual(paneScrollTops, [0, 0, 0, 0, 0, 0]);
    const place = await driver.evaluate(
      () =>
        new Promise((resolve) => {
          requestAnimationFrame(() => {
            const pane = document.querySelector('[data-testid="code-editor"]');
            const scroller = pane.querySelector(".cm-scroller");
            const cursor = pane.querySelector(".cm-cursor-primary").getBoundingClientRect();
            const view = scroller.getBoundingClientRect();
            resolve({
              editorScrolled: scroller.scrollTop > 10000,
              caretInView: cursor.top >= view.top && cursor.bottom <= view.bottom,
              typed: document.querySelector(".cm-content").cmTile.root.view.state.doc.line(1001)
                .text,
            });
          });
        }),
    );
    assert.deepEqual(place, {
      editorScrolled: true,
      caretInView: true,
      typed: "xx",
    });
    // Saved, so that closing the window asks nothing.
    await driver.evaluate(() => document.querySelector(".zv-tabs__save").click());
    await waitInPage(
      driver,
      () => document.querySelector(".zv-tabs__save")?.disabled === true,
      null,
      { what: "the save" },
    );
  });
});
