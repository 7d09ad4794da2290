// Figures of the editor's speed in a real browser against `--serve` (no time
// limit is asserted here; the figures go to artifacts/editor-speed.json and
// the output, and into bench/README.md by hand):
// - opening a 5,000-line file: from the click on its row until the first
//   frame with its lines on screen, the core's read included;
// - typing in a 2 MiB file: per key, the work of the key's own task plus the
//   work of the frame that shows it (the style, layout and paint after it).
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";

import { startGatewayDouble } from "../../tools/gateway-double.mjs";
import { editorSpeedScript, lines, percentile } from "../lib/editorSpeed.js";
import { pointAtGateway, signInByPassword } from "../lib/signIn.js";
import { launchBrowser, startServe, tempFolder } from "../lib/studio.js";

const ACCOUNT = {
  name: "Анна",
  email: "anna@example.test",
  password: "secret-1",
};
const OPEN_RUNS = 7;
const KEYS = 200;

describe("editor speed figures", () => {
  let gateway;
  let studio;
  let browser;
  let page;
  let project;

  before(async () => {
    project = tempFolder("zv-e2e-editor-speed-");
    writeFileSync(join(project.path, "lines5000.ts"), lines(5000));
    writeFileSync(join(project.path, "big2mib.ts"), lines(0, 2 * 1024 * 1024));
    gateway = await startGatewayDouble({ port: 0, sitePort: null });
    gateway.control({ reset: true, accounts: [ACCOUNT] });
    studio = await startServe({ ZELVORANT_TEST_FOLDER_DIALOG: project.path });
    browser = await launchBrowser();
    page = await browser.context.newPage();
    await page.setViewportSize({ width: 1600, height: 1000 });
    await page.goto(studio.address);
    await pointAtGateway(page, gateway.url);
    await signInByPassword(page, ACCOUNT);
    await page
      .getByTestId("start-screen")
      .getByText("Открыть папку проекта")
      .click();
    await page.getByTestId("mode-ide").click();
    await page.getByTestId("file-tree").getByText("lines5000.ts").waitFor();
    await page.evaluate(editorSpeedScript);
  });

  after(async () => {
    await browser?.close();
    await studio?.stop();
    await gateway?.close();
    project?.remove();
  });

  it("measures opening and typing", async () => {
    const opens = [];
    for (let run = 0; run < OPEN_RUNS; run++) {
      opens.push(
        await page.evaluate(
          (name) => window.__zvEditorSpeed.open(name),
          "lines5000.ts",
        ),
      );
      await page.getByRole("button", { name: "Закрыть lines5000.ts" }).click();
    }
    await page.evaluate(
      (name) => window.__zvEditorSpeed.open(name),
      "big2mib.ts",
    );
    // Typing in the middle of the file: every later line moves.
    await page.evaluate(() => window.__zvEditorSpeed.caretToMiddle());
    await page.evaluate(() => window.__zvEditorSpeed.recordKeys());
    for (let key = 0; key < KEYS; key++) {
      await page.keyboard.press(key % 10 === 9 ? "Enter" : "x");
      await page.waitForFunction(
        (count) => window.__zvEditorSpeed.keyTimes.length >= count,
        key + 1,
      );
    }
    const keys = await page.evaluate(() => window.__zvEditorSpeed.keyTimes);
    const figures = {
      browser: "chromium",
      open5000: {
        medianMs: percentile(opens, 50),
        maxMs: Math.max(...opens),
        runs: opens,
      },
      typing2MiB: {
        p50Ms: percentile(
          keys.map((key) => key.work),
          50,
        ),
        p95Ms: percentile(
          keys.map((key) => key.work),
          95,
        ),
        latencyP95Ms: percentile(
          keys.map((key) => key.latency),
          95,
        ),
        keys: keys.length,
      },
    };
    mkdirSync(join(import.meta.dirname, "..", "artifacts"), {
      recursive: true,
    });
    writeFileSync(
      join(import.meta.dirname, "..", "artifacts", "editor-speed.json"),
      JSON.stringify(figures, null, 2),
    );
    console.log(JSON.stringify(figures));
    assert.equal(keys.length, KEYS);
  });
});
