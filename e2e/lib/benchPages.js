// Plain pages (not the studio) opened one after the other in the bench's
// engine, at the bench's size, for the floors under the studio's figures:
// Chromium through Playwright, or a bare WebKitGTK window that paints as the
// studio's window does (see webkitWindow.js; run that one under xvfb-run).
import { createServer } from "node:http";

import { BENCH_VIEWPORT } from "./benchShell.js";
import { chromiumDriver } from "./pageDriver.js";
import { launchBrowser } from "./studio.js";
import { startBareWindow } from "./webkitWindow.js";

/** Answers `open(url)`, a driver (see pageDriver.js) on the loaded page, and `close()`. */
export async function startBenchPages(engine) {
  if (engine === "webkitgtk") {
    const window = await startBareWindow(BENCH_VIEWPORT);
    return {
      async open(url) {
        await window.navigate(url);
        return window.driver;
      },
      close: () => window.stop(),
    };
  }
  const browser = await launchBrowser();
  let page = null;
  return {
    async open(url) {
      await page?.close();
      page = await browser.context.newPage();
      await page.setViewportSize(BENCH_VIEWPORT);
      await page.goto(url);
      return chromiumDriver(page);
    },
    close: () => browser.close(),
  };
}

/**
 * Serves `routes` (a path, without its query, to `[content type, body]`) on a
 * free local port; answers its base address and `close()`.
 */
export async function servePages(routes) {
  const server = createServer((request, response) => {
    const path = new URL(request.url, "http://localhost").pathname;
    const [type, body] = routes[path] ?? ["text/plain; charset=utf-8", "not found"];
    response.setHeader("content-type", type);
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { base: `http://127.0.0.1:${server.address().port}`, close: () => server.close() };
}
