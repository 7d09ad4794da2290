// The floor under the long reply's frame gaps (no time limit is asserted here;
// the figures go to artifacts/follow-floor-<engine>.json and the output): a
// plain page in the bench's engine (Chromium, or with ZV_BENCH_ENGINE=webkitgtk
// under xvfb-run a bare WebKitGTK window that paints as the studio's window
// does) takes the same 5000-line reply in 512-character fragments, one every
// 10 ms, as plain text into a scroller about the size of the Deck's message
// view, and the gaps between its frames are measured as the long reply's are:
// once with the view following the end, once standing still. What this page
// costs a frame is the least a streamed reply can cost on this machine.
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";

import { servePages, startBenchPages } from "../lib/benchPages.js";
import { benchEngine } from "../lib/benchShell.js";
import { longReply } from "../lib/chatSpeed.js";
import { summary } from "../lib/editorSpeed.js";
import { waitInPage } from "../lib/pageDriver.js";

const FRAGMENT = 512;
const FRAGMENT_DELAY_MS = 10;
const FRAGMENTS_PER_BLOCK = 40;

const fragments = (() => {
  const characters = Array.from(longReply(5000));
  const out = [];
  for (let at = 0; at < characters.length; at += FRAGMENT) {
    out.push(characters.slice(at, at + FRAGMENT).join(""));
  }
  return out;
})();

// The Deck's sidebar is 264 px wide; its top bar and composer take about 48 and 150 px.
const PAGE = `<!doctype html><html><head><meta charset="utf-8"><style>
html, body { margin: 0; height: 100%; font: 14px/1.5 sans-serif; }
#view { position: absolute; left: 264px; top: 48px; right: 0; bottom: 150px; overflow-y: auto; }
pre { margin: 0 16px; font: 12px/1.6 monospace; white-space: pre-wrap; }
</style></head><body><div id="view"></div><script>
const fragments = ${JSON.stringify(fragments)};
const view = document.getElementById("view");
/** Streams every fragment and answers the gaps between the frames meanwhile. */
window.streamFloor = (follow) => new Promise((done) => {
  view.textContent = "";
  const frames = [];
  let next = 0;
  let block = null;
  const tick = (now) => {
    frames.push(now);
    if (follow) view.scrollTop = view.scrollHeight;
    if (next < fragments.length) requestAnimationFrame(tick);
    else done(frames.slice(1).map((time, i) => time - frames[i]));
  };
  // Fragments come on the stream's own clock, as from the network: all that
  // are due by now, however long the frames take.
  const started = performance.now();
  const add = () => {
    const due = Math.min(fragments.length, 1 + (performance.now() - started) / ${FRAGMENT_DELAY_MS});
    for (; next < due; next++) {
      if (next % ${FRAGMENTS_PER_BLOCK} === 0) {
        block = document.createElement("pre");
        view.append(block);
      }
      block.append(fragments[next]);
    }
    if (next < fragments.length) setTimeout(add, ${FRAGMENT_DELAY_MS});
  };
  requestAnimationFrame(tick);
  add();
});
</script></body></html>`;

describe("follow floor figures", () => {
  const engine = benchEngine();
  let server;
  let pages;

  before(async () => {
    server = await servePages({ "/": ["text/html; charset=utf-8", PAGE] });
    pages = await startBenchPages(engine);
  });

  after(async () => {
    await pages?.close();
    server?.close();
  });

  it("streams a 5000-line reply into a plain page, following and standing still", async () => {
    const driver = await pages.open(`${server.base}/`);
    await waitInPage(driver, () => typeof window.streamFloor === "function", null, {
      what: "the floor page",
    });
    const figures = { browser: engine, fragments: fragments.length };
    for (const [name, follow] of [
      ["standingStill", false],
      ["following", true],
    ]) {
      figures[name] = { frameGapMs: summary(await driver.evaluate((f) => window.streamFloor(f), follow)) };
    }
    const artifacts = join(import.meta.dirname, "..", "artifacts");
    mkdirSync(artifacts, { recursive: true });
    writeFileSync(join(artifacts, `follow-floor-${engine}.json`), JSON.stringify(figures, null, 2));
    console.log(JSON.stringify(figures));
  });
});
