// Plain pages (not the studio) opened one after the other in the bench's
// engine, at the bench's size, for the floors under the studio's figures:
// Chromium through Playwright, or a bare WebKitGTK window that paints as the
// studio's window does (see webkitWindow.js; run that one under xvfb-run).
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
