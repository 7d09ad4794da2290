// Figures of the editor's speed (no time limit is asserted here; the figures go
// to artifacts/editor-speed-<engine>.json and the output, and into
// bench/README.md by hand), in Chromium against `--serve` or in the real
// studio window (ZV_BENCH_ENGINE=webkitgtk, under xvfb-run):
// - opening a 5,000-line file: from the click on its row until the first
//   frame with its lines on screen, the core's read included;
// - typing in a 2 MiB file: per key, the work of the key's own task plus the
//   work of the frame that shows it (the style, layout and paint after it).
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";

import { benchEngine, openBenchShell } from "../lib/benchShell.js";
import { editorSpeedScript, lines, percentile } from "../lib/editorSpeed.js";
import { keyFigures, recordKeyWork } from "../lib/keyWork.js";
import { waitInPage } from "../lib/pageDriver.js";
import { tempFolder } from "../lib/studio.js";

const OPEN_RUNS = 7;
const KEYS = 200;
// The largest file the editor opens is 2 MiB.
const TWO_MIB = 2 * 1024 * 1024;

describe("editor speed figures", () => {
  const engine = benchEngine();
  let shell;
  let driver;
  let project;

  before(async () => {
    project = tempFolder("zv-e2e-editor-speed-");
    writeFileSync(join(project.path, "lines5000.ts"), lines(5000));
    writeFileSync(join(project.path, "big2mib.ts"), lines(0, TWO_MIB));
    shell = await openBenchShell(engine, project.path);
    driver = shell.driver;
    await waitInPage(
      driver,
      () =>
        [...document.querySelectorAll('[data-testid="tree-body"] button')].some(
          (button) => button.textContent === "lines5000.ts",
        ),
      null,
      { what: "the tree to list lines5000.ts" },
    );
    await driver.evaluate(editorSpeedScript);
  });

  after(async () => {
    await shell?.close();
    project?.remove();
  });

  it("measures opening and typing", async () => {
    const opens = [];
    for (let run = 0; run < OPEN_RUNS; run++) {
      opens.push(
        await driver.evaluate(
          (name) => window.__zvEditorSpeed.open(name),
          "lines5000.ts",
        ),
      );
      await driver.evaluate(() =>
        document.querySelector('[title="Закрыть lines5000.ts"]').click(),
      );
    }
    await driver.evaluate(
      (name) => window.__zvEditorSpeed.open(name),
      "big2mib.ts",
    );
    // Typing in the middle of the file: every later line moves.
    await driver.evaluate(() => window.__zvEditorSpeed.caretToMiddle());
    await driver.evaluate(recordKeyWork, "__zvEditorSpeed");
    for (let key = 0; key < KEYS; key++) {
      await driver.press(key % 10 === 9 ? "Enter" : "x");
      await waitInPage(
        driver,
        (count) => window.__zvEditorSpeed.keyTimes.length >= count,
        key + 1,
      );
    }
    const keys = await driver.evaluate(() => window.__zvEditorSpeed.keyTimes);
    const figures = {
      browser: engine,
      open5000: {
        medianMs: percentile(opens, 50),
        maxMs: Math.max(...opens),
        runs: opens,
      },
      typing2MiB: {
        ...keyFigures(keys),
        keys: keys.length,
        // Enter moves every later line and its number; a letter changes one line.
        byKey: Object.fromEntries(
          ["x", "Enter"].map((name) => [
            name,
            keyFigures(keys.filter((key) => key.key === name)),
          ]),
        ),
      },
    };
    const folder = join(import.meta.dirname, "..", "artifacts");
    mkdirSync(folder, { recursive: true });
    writeFileSync(
      join(folder, `editor-speed-${engine}.json`),
      JSON.stringify(figures, null, 2),
    );
    console.log(JSON.stringify(figures));
    assert.equal(keys.length, KEYS);
  });
});
