// Figures of the terminal's weight on the IDE layout (no time limit is
// asserted here; the figures go to artifacts/terminal-speed.json and the
// output): after a command printed 200,000 lines, how long a switch from the
// Deck to the IDE layout takes until the terminal is painted.
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";

import { openProjectShell } from "../lib/shellSetup.js";
import { tempFolder } from "../lib/studio.js";

const RUNS = 7;

describe("terminal speed figures", () => {
  let shell;
  let page;
  let project;
  const figures = { ideSwitchEmptyMs: [], ideSwitchMs: [], deckSwitchMs: [] };

  before(async () => {
    project = tempFolder("zv-e2e-terminal-speed-");
    shell = await openProjectShell(project.path);
    page = shell.page;
  });

  after(async () => {
    const folder = join(import.meta.dirname, "..", "artifacts");
    mkdirSync(folder, { recursive: true });
    writeFileSync(
      join(folder, "terminal-speed.json"),
      JSON.stringify(figures, null, 2),
    );
    console.log("terminal speed figures:", JSON.stringify(figures));
    await shell?.close();
    project?.remove();
  });

  /** Clicks a mode button and times it until the frame after `selector` appeared. */
  const timeSwitch = (button, selector) =>
    page.evaluate(
      ([buttonId, wanted]) =>
        new Promise((resolve) => {
          const started = performance.now();
          const painted = () =>
            requestAnimationFrame(() =>
              requestAnimationFrame(() => resolve(performance.now() - started)),
            );
          const observer = new MutationObserver(() => {
            if (document.querySelector(wanted)) {
              observer.disconnect();
              painted();
            }
          });
          observer.observe(document.body, { childList: true, subtree: true });
          document.querySelector(`[data-testid="${buttonId}"]`).click();
        }),
      [button, selector],
    );

  it("switches to the IDE layout after 200,000 lines of output", async () => {
    // The same switch with an empty terminal, for comparison.
    for (let run = 0; run < RUNS; run++) {
      await timeSwitch("mode-deck", '[data-testid="deck-view"]');
      const toIde = await timeSwitch("mode-ide", '[data-testid="terminal"]');
      figures.ideSwitchEmptyMs.push(Math.round(toIde * 10) / 10);
    }
    const input = page.getByTestId("terminal-input");
    await input.fill("seq 1 200000");
    await input.press("Enter");
    await page
      .getByTestId("terminal-body")
      .getByText("200000", { exact: true })
      .waitFor({ timeout: 60_000 });
    await page
      .getByTestId("terminal-stop-running")
      .waitFor({ state: "detached" });
    for (let run = 0; run < RUNS; run++) {
      const toDeck = await timeSwitch(
        "mode-deck",
        '[data-testid="deck-view"], [data-testid="vibe-view"]',
      );
      figures.deckSwitchMs.push(Math.round(toDeck * 10) / 10);
      const toIde = await timeSwitch("mode-ide", '[data-testid="terminal"]');
      figures.ideSwitchMs.push(Math.round(toIde * 10) / 10);
    }
    assert.equal(figures.ideSwitchMs.length, RUNS);
    await page
      .getByTestId("terminal-body")
      .getByText("200000", { exact: true })
      .waitFor();
  });
});
