// One small interface over the page a measurement runs in, so that the same
// figures are taken in Chromium (Playwright, against `--serve`) and in the real
// studio window (WebKitGTK, driven by WebKitWebDriver, see webkitWindow.js).
//
//   evaluate(fn, arg)  runs `fn(arg)` in the page and answers its (awaited) result;
//                      `fn` must be self-contained, as with Playwright's evaluate
//   press(key)         one key press through the engine's own input path
//   reload()           reloads the page and waits until the interface booted again
//   engine             "chromium" or "webkitgtk"

/**
 * Polls `fn(arg)` in the page until it answers something truthy. With
 * `throughNavigation`, a script cut off by the page's own navigation (a
 * reload still loading) counts as not yet, until the time is up.
 */
export async function waitInPage(
  driver,
  fn,
  arg,
  { timeoutMs = 30000, what = "a condition", throughNavigation = false } = {},
) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    let value;
    try {
      value = await driver.evaluate(fn, arg);
    } catch (error) {
      if (!throughNavigation || Date.now() > deadline) throw error;
    }
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

/** Waits until the interface booted: something painted and the splash is gone. */
export function waitForBoot(driver) {
  return waitInPage(
    driver,
    () =>
      document.readyState === "complete" &&
      !!document.querySelector("#root > *") &&
      !document.querySelector('[data-testid="splash"]'),
    null,
    { what: "the interface to boot", throughNavigation: true },
  );
}

/** Waits until the shell painted: the title bar is there and the splash is gone. */
export function waitForShell(driver) {
  return waitInPage(
    driver,
    () =>
      !!document.querySelector('[data-testid="titlebar"]') &&
      !document.querySelector('[data-testid="splash"]'),
    null,
    { what: "the shell to start" },
  );
}

/** Calls one core command through the page's own bridge. */
export function invokeInPage(driver, name, args = {}) {
  return driver.evaluate(([n, a]) => window.__ZELVORANT__.invoke(n, a), [name, args]);
}

/** Clicks the first button (or element matching `selector`) whose text is `text`. */
export function clickText(driver, text, selector = "button") {
  return driver.evaluate(
    ([wanted, css]) => {
      const target = [...document.querySelectorAll(css)].find(
        (element) => element.textContent.trim() === wanted,
      );
      if (!target) throw new Error(`nothing to click with the text ${wanted}`);
      target.click();
      return true;
    },
    [text, selector],
  );
}

/** The Playwright page as a driver. */
export function chromiumDriver(page) {
  return {
    engine: "chromium",
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    press: (key) => page.keyboard.press(key),
    reload: async function () {
      await page.reload();
      await waitForBoot(this);
    },
  };
}
