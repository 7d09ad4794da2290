// Large changes and the IDE layout in a real browser against
// `zelvorant-studio --serve` and a real Git repository:
// - a 200,000-line diff opens with only the rows near the viewport in the
//   page (its open time goes to artifacts/changes-speed.json; no limit is
//   asserted here, the figures live in bench/README.md);
// - Esc closes the dialog, deleted files offer nothing to open, binary files
//   say so, and a capped list says how many files it leaves out;
// - the light palette's removed and hunk lines are told apart;
// - at 960×640 the bottom panel collapses and its header keeps one line;
// - the chat column and the bottom panel resize by dragging and keep their
//   sizes over a reload.
import assert from "node:assert/strict";
import {
  existsSync,
  mkdirSync,
  readdirSync,
  rmSync,
  writeFileSync,
} from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";

import { startGatewayDouble } from "../../tools/gateway-double.mjs";
import { pointAtGateway, signInByPassword } from "../lib/signIn.js";
import { launchBrowser, startServe, tempFolder } from "../lib/studio.js";
import { commitAll } from "../lib/gitProject.js";

const artifacts = join(import.meta.dirname, "..", "artifacts");
const ACCOUNT = {
  name: "Анна",
  email: "anna@example.test",
  password: "secret-1",
};
const BIG_LINES = 100_000; // Every line changed: 200,000 diff lines.
const UNTRACKED = 150;
const OPEN_RUNS = 5;

/** Hue of a computed "rgb(r, g, b)" colour, in degrees. */
function hue(rgb) {
  const [r, g, b] = rgb
    .match(/\d+(\.\d+)?/g)
    .slice(0, 3)
    .map(Number)
    .map((v) => v / 255);
  const max = Math.max(r, g, b);
  const min = Math.min(r, g, b);
  if (max === min) return 0;
  const d = max - min;
  const h =
    max === r
      ? ((g - b) / d) % 6
      : max === g
        ? (b - r) / d + 2
        : (r - g) / d + 4;
  return (h * 60 + 360) % 360;
}

/** Whether this machine has a GPU render node, as the core checks it. */
const hasRenderNode = () =>
  existsSync("/dev/dri") &&
  readdirSync("/dev/dri").some((name) => name.startsWith("renderD"));

describe("changes dialog and IDE layout on a large repository", () => {
  let gateway;
  let studio;
  let browser;
  let page;
  let project;
  const file = (...parts) => join(project.path, ...parts);

  async function showIde() {
    const start = page.getByTestId("start-screen");
    const ide = page.getByTestId("ide-view");
    await page
      .locator("[data-testid=start-screen], [data-testid=ide-view]")
      .first()
      .waitFor();
    if (await start.isVisible()) {
      await start.getByText("Открыть папку проекта").click();
    }
    if (!(await ide.isVisible())) await page.getByTestId("mode-ide").click();
    await ide.waitFor();
    await page.getByTestId("file-tree").getByText("big.txt").waitFor();
  }

  before(async () => {
    project = tempFolder("zv-e2e-changes-");
    const numbered = (prefix) =>
      Array.from({ length: BIG_LINES }, (_, i) => `${prefix} line ${i}`).join(
        "\n",
      ) + "\n";
    writeFileSync(file("big.txt"), numbered("old"));
    writeFileSync(file("gone.txt"), "soon gone\n");
    writeFileSync(
      file("logo.bin"),
      Buffer.from([0x89, 0x50, 0x00, 0x01, 0x02]),
    );
    commitAll(project.path);
    writeFileSync(file("big.txt"), numbered("new"));
    rmSync(file("gone.txt"));
    writeFileSync(
      file("logo.bin"),
      Buffer.from([0x89, 0x50, 0x00, 0x03, 0x04, 0x05]),
    );
    writeFileSync(file("a-new.bin"), Buffer.from([0x00, 0xff, 0x00, 0x10]));
    mkdirSync(file("many"));
    for (let i = 0; i < UNTRACKED; i++) {
      writeFileSync(
        file("many", `f${String(i).padStart(3, "0")}.txt`),
        `${i}\n`,
      );
    }

    gateway = await startGatewayDouble({ port: 0, sitePort: null });
    gateway.control({ reset: true, accounts: [ACCOUNT] });
    studio = await startServe({ ZELVORANT_TEST_FOLDER_DIALOG: project.path });
    browser = await launchBrowser();
    page = await browser.context.newPage();
    await page.setViewportSize({ width: 1440, height: 900 });
    await page.goto(studio.address);
    await pointAtGateway(page, gateway.url);
    await signInByPassword(page, ACCOUNT);
    await showIde();
  });

  after(async () => {
    await browser?.close();
    await studio?.stop();
    await gateway?.close();
    project?.remove();
  });

  it("opens a 200,000-line diff with only the rows near the viewport in the page", async () => {
    await page.getByTestId("bottom-tab-git").click();
    const rows = page.getByTestId("changes-row");
    await rows.first().waitFor();
    assert.equal(await rows.count(), 120);
    assert.equal(
      await page.getByTestId("changes-capped").innerText(),
      `Показаны 120 из ${UNTRACKED + 4} изменённых файлов`,
    );

    // From the click to the first drawn rows: the core's git run, the transfer,
    // the indexing and the first paint.
    const timings = [];
    for (let run = 0; run < OPEN_RUNS; run++) {
      const ms = await page.evaluate(async () => {
        const row = [
          ...document.querySelectorAll("[data-testid=changes-row]"),
        ].find((element) => element.textContent.includes("big.txt"));
        const started = performance.now();
        row.click();
        for (;;) {
          await new Promise((resolve) => requestAnimationFrame(resolve));
          if (
            document.querySelector("[data-testid=changes-diff] .zv-diff__line")
          )
            break;
        }
        // One more frame: the rows are painted.
        await new Promise((resolve) => requestAnimationFrame(resolve));
        return performance.now() - started;
      });
      timings.push(Math.round(ms));
      const diff = page.getByTestId("changes-diff");
      assert.equal(await diff.getAttribute("data-lines"), "200006");
      const drawn = await diff.locator(".zv-diff__line").count();
      assert.ok(drawn > 20 && drawn < 150, `${drawn} rows in the page`);
      if (run < OPEN_RUNS - 1) {
        await page.keyboard.press("Escape");
        await page.getByTestId("changes-dialog").waitFor({ state: "detached" });
      }
    }
    mkdirSync(artifacts, { recursive: true });
    writeFileSync(
      join(artifacts, "changes-speed.json"),
      JSON.stringify({ diffLines: 200_006, openMs: timings }, null, 2),
    );
    console.log(
      `200,000-line diff, click to painted rows (ms): ${timings.join(", ")}`,
    );

    // The end of the diff is reached by scrolling, and the rows there are drawn.
    const area = page.getByRole("region", { name: "Diff" });
    await area.evaluate((element) => {
      element.scrollTop = element.scrollHeight;
    });
    await page
      .getByTestId("changes-diff")
      .getByText(`+new line ${BIG_LINES - 1}`)
      .waitFor();
    await page.screenshot({ path: join(artifacts, "changes-large.png") });
  });

  it("closes on Esc, offers nothing to open for a deleted file and names binary files", async () => {
    const dialog = page.getByTestId("changes-dialog");
    const entry = (name) =>
      dialog.getByTestId("changes-files").getByRole("button", { name });
    assert.match(await dialog.innerText(), /\(120 из 154 файлов\)/);

    await entry(/gone\.txt/).click();
    await dialog.getByTestId("changes-diff").getByText("-soon gone").waitFor();
    assert.equal(await dialog.getByText("Открыть в IDE").count(), 0);

    await entry(/logo\.bin/).click();
    await dialog.getByTestId("changes-binary").waitFor();
    await dialog
      .getByText("Binary files a/logo.bin and b/logo.bin differ")
      .waitFor();
    assert.equal(await dialog.getByText("Открыть в IDE").count(), 1);

    // A new file that is not text says so too, as Git would.
    await entry(/a-new\.bin/).click();
    await dialog
      .getByText("Binary files /dev/null and b/a-new.bin differ")
      .waitFor();
    await dialog.getByTestId("changes-binary").waitFor();

    // The backdrop is blurred where a GPU draws the frames; drawn in
    // software (no DRI render node), the blur would be computed again on
    // every frame, and only the dim stays.
    const software = !hasRenderNode();
    const backdrop = await page.evaluate(() => ({
      paint: document.documentElement.dataset.paint,
      filter: getComputedStyle(document.querySelector(".zv-changes-backdrop"))
        .backdropFilter,
    }));
    assert.deepEqual(backdrop, {
      paint: software ? "software" : "gpu",
      filter: software ? "none" : "blur(6px)",
    });

    await page.keyboard.press("Escape");
    await dialog.waitFor({ state: "detached" });
  });

  it("tells removed lines from hunk lines in the light palette", async () => {
    await page.evaluate(() => {
      document.documentElement.dataset.theme = "light";
    });
    await page
      .getByTestId("changes-row")
      .filter({ hasText: "big.txt" })
      .click();
    const diff = page.getByTestId("changes-diff");
    await diff.locator(".zv-diff__line--removed").first().waitFor();
    const colour = (kind) =>
      diff
        .locator(`.zv-diff__line--${kind}`)
        .first()
        .evaluate((row) => getComputedStyle(row).color);
    const removed = hue(await colour("removed"));
    const hunk = hue(await colour("hunk"));
    const apart = Math.min(
      Math.abs(removed - hunk),
      360 - Math.abs(removed - hunk),
    );
    assert.ok(
      apart >= 90,
      `removed ${removed}° and hunk ${hunk}° are ${apart}° apart`,
    );
    await page.screenshot({ path: join(artifacts, "changes-light.png") });
    await page.keyboard.press("Escape");
    await page.evaluate(() => {
      document.documentElement.dataset.theme = "dark";
    });
  });

  it("collapses the bottom panel at 960×640 with its header on one line", async () => {
    await page.setViewportSize({ width: 960, height: 640 });
    const head = page.getByTestId("bottom-head");
    const fits = () =>
      head.evaluate((element) => ({
        scroll: element.scrollWidth,
        width: element.clientWidth,
        height: element.getBoundingClientRect().height,
      }));
    for (const tab of ["terminal", "git"]) {
      await page.getByTestId(`bottom-tab-${tab}`).click();
      const box = await fits();
      assert.ok(
        box.scroll <= box.width,
        `${tab}: header ${box.scroll} px in ${box.width} px`,
      );
      assert.equal(Math.round(box.height), 36);
    }
    const toggle = page.getByRole("button", { name: "Свернуть панель" });
    await toggle.click();
    await page.getByTestId("bottom-frame").waitFor({ state: "detached" });
    await page.screenshot({
      path: join(artifacts, "ide-960x640-collapsed.png"),
    });
    await page.getByRole("button", { name: "Развернуть панель" }).click();
    await page.getByTestId("bottom-frame").waitFor();
    await page.setViewportSize({ width: 1440, height: 900 });
  });

  it("resizes the chat column and the bottom panel by dragging and keeps them over a reload", async () => {
    const chat = page.getByTestId("ide-chat-column");
    const frame = page.getByTestId("bottom-frame");
    const width = async () => (await chat.boundingBox()).width;
    const height = async () => (await frame.boundingBox()).height;
    assert.equal(Math.round(await width()), 368);
    assert.equal(Math.round(await height()), 206);

    const drag = async (handle, dx, dy) => {
      const box = await page.getByTestId(handle).boundingBox();
      const x = box.x + box.width / 2;
      const y = box.y + box.height / 2;
      await page.mouse.move(x, y);
      await page.mouse.down();
      await page.mouse.move(x + dx / 2, y + dy / 2);
      await page.mouse.move(x + dx, y + dy);
      await page.mouse.up();
    };
    await drag("chat-resize", -132, 0);
    await drag("bottom-resize", 0, -94);
    assert.equal(Math.round(await width()), 500);
    assert.equal(Math.round(await height()), 300);

    await page.reload();
    await showIde();
    assert.equal(Math.round(await width()), 500);
    assert.equal(Math.round(await height()), 300);
    await page.screenshot({ path: join(artifacts, "ide-resized.png") });
  });
});
