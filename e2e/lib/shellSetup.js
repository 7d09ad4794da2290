// Shared set-up of the shell's end-to-end tests: the studio over its loopback
// transport, the gateway double in-process, and a signed-in account whose
// token is stored in the core the way a sign-in stores it.
import { startGatewayDouble } from "../../tools/gateway-double.mjs";
import { pointAtGateway, signInByPassword } from "./signIn.js";
import { launchBrowser, startServe } from "./studio.js";

export const ACCOUNT = {
  name: "Анна Петрова",
  email: "anna@example.test",
  password: "secret-1",
};

export async function signIn(gateway) {
  const response = await fetch(`${gateway.url}/v1/auth/login`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ email: ACCOUNT.email, password: ACCOUNT.password }),
  });
  return (await response.json()).token;
}

/** Calls one core command from the page, through the page's own bridge. */
export function invoke(page, name, args = {}) {
  return page.evaluate(
    ([n, a]) => window.__ZELVORANT__.invoke(n, a),
    [name, args],
  );
}

/**
 * Starts everything and opens the studio with a stored gateway address and
 * token; `seed(page)` may store more before the interface boots for real.
 */
export async function startShell({ seed } = {}) {
  const gateway = await startGatewayDouble({
    sitePort: null,
    accounts: [ACCOUNT],
  });
  const studio = await startServe();
  const browser = await launchBrowser();
  const page = await browser.context.newPage();
  await page.goto(studio.address);
  // No Ollama on this machine is asked anything.
  await page.evaluate(() =>
    localStorage.setItem("zv_ollama_url", "http://127.0.0.1:9"),
  );
  await invoke(page, "local_set_kv", {
    key: "gateway_url",
    value: gateway.url,
  });
  await invoke(page, "local_set_kv", {
    key: "auth_token",
    value: await signIn(gateway),
  });
  if (seed) await seed(page);
  await page.reload();
  await page.getByTestId("titlebar").waitFor();
  await page.getByTestId("splash").waitFor({ state: "detached" });
  let current = studio;
  const close = async () => {
    await browser.close();
    await current.stop();
    await gateway.close();
  };
  /** Ends the studio and starts it again on the same port and data; the page opens it anew. */
  const restart = async () => {
    current = await current.restart();
    await page.goto(current.address);
    await page.getByTestId("titlebar").waitFor();
    await page.getByTestId("splash").waitFor({ state: "detached" });
  };
  return { gateway, studio, browser, page, close, restart };
}

/**
 * The studio over loopback with a gateway double, signed in on the sign-in
 * screen as a user would, with `projectPath` opened from the start screen (the
 * folder dialog answers it) and, unless `ide` is false, the IDE layout shown.
 * `viewport` sizes the page first.
 */
export async function openProjectShell(projectPath, { ide = true, viewport } = {}) {
  const gateway = await startGatewayDouble({ port: 0, sitePort: null });
  gateway.control({ reset: true, accounts: [ACCOUNT] });
  const studio = await startServe({ ZELVORANT_TEST_FOLDER_DIALOG: projectPath });
  const browser = await launchBrowser();
  const page = await browser.context.newPage();
  if (viewport) await page.setViewportSize(viewport);
  await page.goto(studio.address);
  await pointAtGateway(page, gateway.url);
  await signInByPassword(page, ACCOUNT);
  await page.getByTestId("start-screen").getByText("Открыть папку проекта").click();
  if (ide) await showIde(page);
  const close = async () => {
    await browser.close();
    await studio.stop();
    await gateway.close();
  };
  return { gateway, studio, browser, page, close };
}

/** Switches to the IDE layout and waits for it. */
export async function showIde(page) {
  await page.getByTestId("mode-ide").click();
  await page.getByTestId("ide-view").waitFor();
}
