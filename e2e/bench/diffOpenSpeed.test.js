// Figures of opening a 200,000-line diff end to end (no time limit is asserted
// here; the figures go to artifacts/diff-open-<engine>.json and the output),
// in Chromium against `--serve` or in the real studio window
// (ZV_BENCH_ENGINE=webkitgtk, under xvfb-run): from the click on the file in
// the changes dialog to the painted rows, the core's `git diff`, the transfer,
// the indexing and the first paint included.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";

import { benchEngine, openBenchShell } from "../lib/benchShell.js";
import { waitInPage } from "../lib/pageDriver.js";
import { tempFolder } from "../lib/studio.js";
import { median, timeDiffOpen } from "../lib/switchSpeed.js";

const BIG_LINES = 100_000; // Every line changed: 200,000 diff lines.
const RUNS = 7;

describe("diff open speed figures", () => {
  const engine = benchEngine();
  let shell;
  let driver;
  let project;

  before(async () => {
    project = tempFolder("zv-e2e-diff-speed-");
    const numbered = (prefix) =>
      Array.from({ length: BIG_LINES }, (_, i) => `${prefix} line ${i}`).join("\n") + "\n";
    const big = join(project.path, "big.txt");
    writeFileSync(big, numbered("old"));
    const git = (...args) =>
      execFileSync("git", ["-c", "user.name=b", "-c", "user.email=b@example.test", ...args], {
        cwd: project.path,
        stdio: "pipe",
      });
    git("init", "-q", "-b", "main");
    git("add", ".");
    git("commit", "-qm", "start");
    writeFileSync(big, numbered("new"));
    shell = await openBenchShell(engine, project.path);
    driver = shell.driver;
  });

  after(async () => {
    await shell?.close();
    project?.remove();
  });

  it("opens the diff of a file with every line changed", async () => {
    const timings = [];
    for (let run = 0; run < RUNS; run++) {
      await waitInPage(
        driver,
        () => {
          if (document.querySelector("[data-testid=changes-row]")) return true;
          document.querySelector('[data-testid="bottom-tab-git"]')?.click();
          return false;
        },
        null,
        { what: "the changes dialog" },
      );
      timings.push(Math.round(await driver.evaluate(timeDiffOpen, "big.txt")));
      const lines = await driver.evaluate(() =>
        document.querySelector("[data-testid=changes-diff]").getAttribute("data-lines"),
      );
      assert.equal(lines, "200006");
      await driver.press("Escape");
      await waitInPage(driver, () => !document.querySelector('[data-testid="changes-dialog"]'), null, {
        what: "the dialog to close",
      });
    }
    const figures = { browser: engine, diffLines: 200_006, openMs: timings, medianMs: median(timings) };
    const folder = join(import.meta.dirname, "..", "artifacts");
    mkdirSync(folder, { recursive: true });
    writeFileSync(join(folder, `diff-open-${engine}.json`), JSON.stringify(figures, null, 2));
    console.log(JSON.stringify(figures));
  });
});
