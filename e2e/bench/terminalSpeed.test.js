// Figures of the terminal's weight on the IDE layout (no time limit is
// asserted here; the figures go to artifacts/terminal-speed-<engine>.json and
// the output), in Chromium against `--serve` or in the real studio window
// (ZV_BENCH_ENGINE=webkitgtk, under xvfb-run): after a command printed 200,000
// lines, how long a switch from the Deck to the IDE layout takes until the
// terminal is painted.
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";

import { benchEngine, openBenchShell } from "../lib/benchShell.js";
import { waitInPage } from "../lib/pageDriver.js";
import { tempFolder } from "../lib/studio.js";
import { median, timeSwitch } from "../lib/switchSpeed.js";

const RUNS = 7;
const DECK = '[data-testid="deck-view"], [data-testid="vibe-view"]';
const TERMINAL = '[data-testid="terminal"]';

describe("terminal speed figures", () => {
  const engine = benchEngine();
  let shell;
  let driver;
  let project;
  const figures = { browser: engine, ideSwitchEmptyMs: [], ideSwitchMs: [], deckSwitchMs: [] };
  const round = (ms) => Math.round(ms * 10) / 10;

  before(async () => {
    project = tempFolder("zv-e2e-terminal-speed-");
    shell = await openBenchShell(engine, project.path);
    driver = shell.driver;
  });

  after(async () => {
    const folder = join(import.meta.dirname, "..", "artifacts");
    mkdirSync(folder, { recursive: true });
    writeFileSync(join(folder, `terminal-speed-${engine}.json`), JSON.stringify(figures, null, 2));
    console.log("terminal speed figures:", JSON.stringify(figures));
    await shell?.close();
    project?.remove();
  });

  // Runs in the page: the output's last line is on screen.
  const lastLineShown = () =>
    [...document.querySelectorAll('[data-testid="terminal-body"] *')].some(
      (element) => element.childElementCount === 0 && element.textContent === "200000",
    );

  it("switches to the IDE layout after 200,000 lines of output", async () => {
    // The same switch with an empty terminal, for comparison.
    for (let run = 0; run < RUNS; run++) {
      await driver.evaluate(timeSwitch, ["mode-deck", DECK]);
      figures.ideSwitchEmptyMs.push(round(await driver.evaluate(timeSwitch, ["mode-ide", TERMINAL])));
    }
    await driver.evaluate(() => document.querySelector('[data-testid="terminal-input"]').focus());
    for (const key of "seq 1 200000") await driver.press(key);
    await driver.press("Enter");
    await waitInPage(driver, lastLineShown, null, { timeoutMs: 120_000, what: "the last line" });
    await waitInPage(driver, () => !document.querySelector('[data-testid="terminal-stop-running"]'), null, {
      what: "the run to end",
    });
    for (let run = 0; run < RUNS; run++) {
      figures.deckSwitchMs.push(round(await driver.evaluate(timeSwitch, ["mode-deck", DECK])));
      figures.ideSwitchMs.push(round(await driver.evaluate(timeSwitch, ["mode-ide", TERMINAL])));
    }
    figures.ideSwitchMedianMs = median(figures.ideSwitchMs);
    assert.equal(figures.ideSwitchMs.length, RUNS);
    assert.ok(await driver.evaluate(lastLineShown), "the output is still shown after the switches");
  });
});
