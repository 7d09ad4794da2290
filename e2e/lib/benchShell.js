// The signed-in shell with a project open, in either engine, for the speed
// figures: Chromium through Playwright against `--serve`, or the real studio
// window (WebKitGTK) through WebKitWebDriver (run that one under xvfb-run).
import { startGatewayDouble } from "../../tools/gateway-double.mjs";
import { chromiumDriver, clickText, invokeInPage, waitInPage } from "./pageDriver.js";
import { ACCOUNT, openProjectShell, signIn } from "./shellSetup.js";
import { startWindowStudio } from "./webkitWindow.js";

export const BENCH_VIEWPORT = { width: 1600, height: 1000 };

/** The engine chosen by ZV_BENCH_ENGINE: "chromium" (the default) or "webkitgtk". */
export function benchEngine() {
  const engine = process.env.ZV_BENCH_ENGINE ?? "chromium";
  if (engine !== "chromium" && engine !== "webkitgtk") {
    throw new Error(`ZV_BENCH_ENGINE must be chromium or webkitgtk, not ${engine}`);
  }
  return engine;
}

async function openWindowShell(projectPath, { ide }) {
  const gateway = await startGatewayDouble({ port: 0, sitePort: null });
  gateway.control({ reset: true, accounts: [ACCOUNT] });
  let window;
  try {
    window = await startWindowStudio({
      env: { ZELVORANT_TEST_FOLDER_DIALOG: projectPath },
      args: ["--gateway", gateway.url],
      ...BENCH_VIEWPORT,
    });
    const { driver } = window;
    await invokeInPage(driver, "local_set_kv", { key: "auth_token", value: await signIn(gateway) });
    await driver.reload();
    await waitInPage(driver, () => !!document.querySelector('[data-testid="start-screen"]'), null, {
      what: "the start screen",
    });
    await clickText(driver, "Открыть папку проекта", '[data-testid="start-screen"] *');
    if (ide) {
      await waitInPage(
        driver,
        () => {
          const button = document.querySelector('[data-testid="mode-ide"]');
          button?.click();
          return !!button;
        },
        null,
        { what: "the IDE button" },
      );
      await waitInPage(driver, () => !!document.querySelector('[data-testid="ide-view"]'), null, {
        what: "the IDE layout",
      });
    }
  } catch (error) {
    await window?.stop();
    await gateway.close();
    throw error;
  }
  return {
    driver: window.driver,
    gateway,
    close: async () => {
      await window.stop();
      await gateway.close();
    },
  };
}

/**
 * Opens `projectPath` in the signed-in shell of `engine`; answers { driver,
 * gateway, close }, `gateway` being the double the shell talks to (a figure
 * scripts its replies through `gateway.control`).
 */
export async function openBenchShell(engine, projectPath, { ide = true } = {}) {
  if (engine === "webkitgtk") return openWindowShell(projectPath, { ide });
  const shell = await openProjectShell(projectPath, { ide, viewport: BENCH_VIEWPORT });
  return {
    driver: chromiumDriver(shell.page),
    page: shell.page,
    gateway: shell.gateway,
    close: shell.close,
  };
}
