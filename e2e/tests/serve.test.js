// The interface served by `zelvorant-studio --serve` in a real browser: the
// commands really run in the core, with a temporary data folder.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";

import { launchBrowser, startServe } from "../lib/studio.js";

describe("interface over the loopback transport", () => {
  let studio;
  let browser;
  let page;
  const pickedFolder = "/tmp/zv-e2e-picked folder";

  before(async () => {
    studio = await startServe({
      COMPUTERNAME: "e2e-host",
      USERNAME: "e2e-user",
      ZELVORANT_TEST_FOLDER_DIALOG: pickedFolder,
    });
    browser = await launchBrowser();
    page = await browser.context.newPage();
    await page.goto(studio.address);
  });

  after(async () => {
    await browser?.close();
    await studio?.stop();
  });

  it("drops the token from the address and boots the interface from the core", async () => {
    assert.equal(page.url(), `${studio.origin}/`);
    // Nobody is signed in: the interface boots to the sign-in screen.
    await page.getByTestId("signin-screen").waitFor();
    const { info, snapshot } = await page.evaluate(async () => {
      const bridge = window.__ZELVORANT__;
      return {
        info: await bridge.invoke("get_system_info", {}),
        snapshot: await bridge.invoke("local_bootstrap", {}),
      };
    });
    assert.equal(info.hostname, "e2e-host");
    assert.equal(info.username, "e2e-user");
    assert.ok(snapshot.db_path.startsWith(studio.dataDir), snapshot.db_path);
  });

  it("keeps the session cookie out of the page's reach", async () => {
    assert.equal(await page.evaluate(() => document.cookie), "");
    const cookies = await browser.context.cookies(studio.origin);
    assert.equal(cookies.length, 1);
    assert.equal(cookies[0].httpOnly, true);
    assert.equal(cookies[0].sameSite, "Strict");
  });

  it("rejects a failed command with the core's plain text", async () => {
    const outcome = await page.evaluate(() =>
      window.__ZELVORANT__.invoke("local_delete_session", {}).then(
        () => ({ resolved: true }),
        (error) => ({ type: typeof error, text: error }),
      ),
    );
    assert.equal(outcome.type, "string");
    assert.match(outcome.text, /local_delete_session/);
  });

  it("stores and reads back through the commands", async () => {
    const kv = await page.evaluate(async () => {
      const bridge = window.__ZELVORANT__;
      await bridge.invoke("local_set_kv", { key: "theme", value: "light" });
      return (await bridge.invoke("local_bootstrap", {})).kv;
    });
    assert.equal(kv.theme, "light");
  });

  it("answers the folder dialog through the test hook", async () => {
    const folder = await page.evaluate(() =>
      window.__ZELVORANT__.invoke("pick_project_folder", {}).catch((error) => `error: ${error}`),
    );
    assert.equal(folder, pickedFolder);
  });

  it("refuses a command call that is not JSON, as a form would send it", async () => {
    const status = await page.evaluate(async (origin) => {
      const response = await fetch(`${origin}/__zv/invoke`, {
        method: "POST",
        headers: { "Content-Type": "text/plain" },
        body: JSON.stringify({ name: "local_set_kv", args: { key: "theme", value: "x" } }),
      });
      return response.status;
    }, studio.origin);
    assert.equal(status, 403);
  });
});
