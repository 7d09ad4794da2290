// The built interface opened in a plain browser, without the core: every
// wrapper answers its fallback and the interface still boots.
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { createServer } from "node:http";
import { extname, join, normalize } from "node:path";
import { after, before, describe, it } from "node:test";

import { buildDir, launchBrowser } from "../lib/studio.js";

const distDir = join(buildDir, "zv_studio_ui-dist");
const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css" };

describe("built interface without the core", () => {
  let server;
  let browser;
  let page;

  before(async () => {
    server = createServer(async (request, response) => {
      const path = new URL(request.url, "http://x").pathname;
      const file = normalize(join(distDir, path === "/" ? "index.html" : path));
      try {
        const body = await readFile(file);
        response.writeHead(200, { "Content-Type": types[extname(file)] ?? "application/octet-stream" });
        response.end(body);
      } catch {
        response.writeHead(404).end();
      }
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    browser = await launchBrowser();
    page = await browser.context.newPage();
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
  });

  after(async () => {
    await browser?.close();
    server?.close();
  });

  it("boots with the fallbacks to the sign-in screen, offline", async () => {
    // The bootstrap fallback is null and no gateway answers: nobody is signed in.
    await page.getByTestId("signin-screen").waitFor();
    await page.getByText("Offline", { exact: true }).waitFor();
    assert.equal(await page.evaluate(() => "__ZELVORANT__" in window), false);
  });
});
