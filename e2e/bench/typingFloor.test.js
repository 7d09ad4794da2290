// The floor under the typing figures (no time limit is asserted here; the
// figures go to artifacts/typing-floor-<engine>.json and the output): the same
// per-key measure as the editor's figure (lib/editorSpeed.js), in the same
// engine at the same window size (Chromium, or with ZV_BENCH_ENGINE=webkitgtk
// under xvfb-run a bare WebKitGTK window that paints as the studio's window
// does), for a plain <textarea> and for a bare CodeMirror editor with no
// extensions, with its basic setup and with the studio's own editor set-up,
// each holding 300 lines. The bare editor and the studio's set-up are also
// measured filling the window and scrolling themselves, as in the studio,
// where the others are as tall as their text and the page scrolls. What a page
// of nothing but a text box costs a key here is the least any editor can reach
// on this machine; the studio's set-up outside the studio tells the editor's
// share of the editor figure from the page's.
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";

import { servePages, startBenchPages } from "../lib/benchPages.js";
import { benchEngine } from "../lib/benchShell.js";
import { editorSpeedScript } from "../lib/editorSpeed.js";
import { keyFigures, recordKeyWork } from "../lib/keyWork.js";
import { waitInPage } from "../lib/pageDriver.js";
import { tempFolder } from "../lib/studio.js";

const KEYS = 120;
const WARM_KEYS = 20;
const uiModules = join(import.meta.dirname, "..", "..", "ui", "node_modules");

const lineOf = (i) =>
  `export function value${i}(input: number): string { return \`\${input * ${i}}\`; } // ${i}`;
const LINES = Array.from({ length: 300 }, (_, i) => lineOf(i)).join("\n");

// The studio's own editor set-up, outside the studio's page.
const STUDIO_SETUP = join(
  import.meta.dirname,
  "..",
  "..",
  "ui",
  "src",
  "views",
  "ide",
  "editorSetup.ts",
);
const EDITOR_ENTRY = `
import { basicSetup } from "codemirror";
import { EditorState } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { editorExtensions, loadLanguage } from ${JSON.stringify(STUDIO_SETUP)};
const doc = ${JSON.stringify(LINES)};
const hooks = { onSave() {}, onChange() {} };
async function extensionsOf(hash) {
  if (hash === "#basic") return [basicSetup];
  // Coloured as the studio colours a TypeScript file of this size.
  if (hash === "#studio")
    return editorExtensions(doc, false, hooks, (await loadLanguage("floor.ts", doc.length)) ?? []);
  return [];
}
extensionsOf(location.hash).then((extensions) => {
  const view = new EditorView({ state: EditorState.create({ doc, extensions }), parent: document.body });
  // "?pane": the editor fills the window and scrolls itself, as in the studio;
  // otherwise it is as tall as its text and the page scrolls.
  if (location.search === "?pane") view.dom.style.height = "100vh";
  window.placeCaret = () => {
    view.dispatch({ selection: { anchor: view.state.doc.line(150).to }, scrollIntoView: true });
    view.focus();
  };
});
`;
const TEXTAREA_PAGE = `<!doctype html><html><body style="margin:0;height:100vh">
<textarea style="box-sizing:border-box;width:100%;height:100%"></textarea>
<script>
const box = document.querySelector("textarea");
box.value = ${JSON.stringify(LINES)};
window.placeCaret = () => { box.focus(); const at = box.value.split("\\n").slice(0, 150).join("\\n").length; box.setSelectionRange(at, at); };
</script></body></html>`;
const EDITOR_PAGE = `<!doctype html><html><body style="margin:0;height:100vh"><script src="editor.js"></script></body></html>`;

describe("typing floor figures", () => {
  const engine = benchEngine();
  let folder;
  let server;
  let opener;

  before(async () => {
    folder = tempFolder("zv-bench-typing-floor-");
    writeFileSync(join(folder.path, "entry.js"), EDITOR_ENTRY);
    execFileSync(
      join(uiModules, ".bin", "esbuild"),
      [
        "entry.js",
        "--bundle",
        "--format=iife",
        "--outfile=editor.js",
        "--log-level=warning",
      ],
      { cwd: folder.path, env: { ...process.env, NODE_PATH: uiModules } },
    );
    const pages = {
      "/textarea": ["text/html; charset=utf-8", TEXTAREA_PAGE],
      "/editor": ["text/html; charset=utf-8", EDITOR_PAGE],
      "/editor.js": [
        "text/javascript; charset=utf-8",
        readFileSync(join(folder.path, "editor.js")),
      ],
    };
    server = await servePages(pages);
    opener = await startBenchPages(engine);
  });

  after(async () => {
    await opener?.close();
    server?.close();
    folder?.remove();
  });

  it("measures a key in a textarea and in bare editors", async () => {
    const { base } = server;
    const figures = { browser: engine, keys: KEYS - WARM_KEYS };
    for (const [name, address] of [
      ["textarea", `${base}/textarea`],
      ["editorNoExtensions", `${base}/editor`],
      ["editorNoExtensionsOwnScroller", `${base}/editor?pane`],
      ["editorBasicSetup", `${base}/editor#basic`],
      ["editorStudioSetup", `${base}/editor#studio`],
      ["editorStudioSetupOwnScroller", `${base}/editor?pane#studio`],
    ]) {
      const driver = await opener.open(address);
      await waitInPage(driver, () => typeof window.placeCaret === "function", null, {
        what: `the ${name} page`,
      });
      await driver.evaluate(editorSpeedScript);
      await driver.evaluate(() => window.placeCaret());
      await driver.evaluate(recordKeyWork, "__zvEditorSpeed");
      for (let key = 0; key < KEYS; key++) {
        await driver.press(key % 10 === 9 ? "Enter" : "x");
        await waitInPage(driver, (count) => window.__zvEditorSpeed.keyTimes.length >= count, key + 1);
      }
      const keys = (await driver.evaluate(() => window.__zvEditorSpeed.keyTimes)).slice(WARM_KEYS);
      // The first letter on a line that was empty, apart: the window's dearest key.
      const afterEnter = keys.filter((key, i) => key.key !== "Enter" && keys[i - 1]?.key === "Enter");
      figures[name] = { ...keyFigures(keys), firstLetterOnNewLine: keyFigures(afterEnter) };
    }
    const artifacts = join(import.meta.dirname, "..", "artifacts");
    mkdirSync(artifacts, { recursive: true });
    writeFileSync(
      join(artifacts, `typing-floor-${engine}.json`),
      JSON.stringify(figures, null, 2),
    );
    console.log(JSON.stringify(figures));
  });
});
