// The interface served by `zelvorant-studio --serve` in a real browser: the
// commands really run in the core, with a temporary data folder.
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { after, before, describe, it } from "node:test";

import { launchBrowser, startServe } from "../lib/studio.js";

const SECRET_KEY = "zelvorant.loopback.session";

/** A local server on another port that records what the browser sends it. */
async function startOtherLocalServer(pageScript) {
  const requests = [];
  const server = createServer((request, response) => {
    requests.push({ url: request.url, headers: request.headers });
    response.setHeader("Content-Type", "text/html");
    response.end(`<!doctype html><html><body><script>${pageScript}</script></body></html>`);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    requests,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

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

  it("keeps the session secret in the tab and sets no cookie", async () => {
    assert.equal(await page.evaluate(() => document.cookie), "");
    assert.deepEqual(await browser.context.cookies(studio.origin), []);
    const secret = await page.evaluate((key) => sessionStorage.getItem(key), SECRET_KEY);
    assert.match(secret, /^[0-9a-f]{64}$/);
    assert.ok(!studio.address.includes(secret));
    // The history keeps no entry with the token.
    assert.equal(await page.evaluate(() => location.search), "");
  });

  it("goes on working after a reload of the same tab", async () => {
    await page.reload();
    await page.getByTestId("signin-screen").waitFor();
    const info = await page.evaluate(() => window.__ZELVORANT__.invoke("get_system_info", {}));
    assert.equal(info.hostname, "e2e-host");
  });

  it("refuses a second use of the printed address", async () => {
    const tab = await browser.context.newPage();
    try {
      await tab.goto(studio.address);
      const outcome = await tab.evaluate(() =>
        window.__ZELVORANT__.invoke("get_system_info", {}).then(
          () => "ran",
          (error) => error,
        ),
      );
      assert.match(outcome, /already used/);
      assert.match(outcome, /--serve --new-address/);
      const token = new URL(studio.address).searchParams.get("token");
      const status = await tab.evaluate(
        (body) =>
          fetch("/__zv/session", {
            method: "POST",
            headers: { "Content-Type": "application/json" },
            body,
          }).then((response) => response.status),
        JSON.stringify({ token }),
      );
      assert.equal(status, 403);
    } finally {
      await tab.close();
    }
  });

  it("gives another tab its own address from the running studio", async () => {
    const fresh = await studio.newAddress();
    assert.match(fresh, /^http:\/\/127\.0\.0\.1:\d+\/\?token=[0-9a-f]{64}$/);
    assert.notEqual(fresh, studio.address);
    const tab = await browser.context.newPage();
    try {
      await tab.goto(fresh);
      const info = await tab.evaluate(() => window.__ZELVORANT__.invoke("get_system_info", {}));
      assert.equal(info.username, "e2e-user");
      const [mine, theirs] = await Promise.all(
        [page, tab].map((p) => p.evaluate((key) => sessionStorage.getItem(key), SECRET_KEY)),
      );
      assert.notEqual(mine, theirs);
    } finally {
      await tab.close();
    }
  });

  it("gives a page of another local server nothing that runs a command", async () => {
    // The other page tries every way a browser would carry a credential by
    // itself; none may write to the store.
    const attack = `
      const target = ${JSON.stringify(studio.origin)};
      const body = JSON.stringify({ name: "local_set_kv", args: { key: "stolen", value: "yes" } });
      for (const mode of ["no-cors", "cors"]) {
        for (const type of ["text/plain", "application/json"]) {
          fetch(target + "/__zv/invoke", { method: "POST", mode, credentials: "include",
            headers: { "Content-Type": type }, body }).catch(() => {});
        }
      }
      const form = document.createElement("form");
      form.method = "POST";
      form.action = target + "/__zv/invoke";
      form.enctype = "text/plain";
      const input = document.createElement("input");
      input.name = body;
      form.appendChild(input);
      document.body.appendChild(form);
      setTimeout(() => form.submit(), 300);
    `;
    const other = await startOtherLocalServer(attack);
    const tab = await browser.context.newPage();
    try {
      await tab.goto(other.url);
      await tab.waitForURL(`${studio.origin}/__zv/invoke`, { timeout: 5000 }).catch(() => {});
      const secret = await page.evaluate((key) => sessionStorage.getItem(key), SECRET_KEY);
      for (const request of other.requests) {
        const sent = JSON.stringify(request.headers);
        assert.ok(!sent.includes(secret), sent);
        assert.ok(!sent.includes(new URL(studio.address).searchParams.get("token")), sent);
      }
      const kv = await page.evaluate(
        async () => (await window.__ZELVORANT__.invoke("local_bootstrap", {})).kv,
      );
      assert.equal(kv.stolen, undefined);
    } finally {
      await tab.close();
      await other.close();
    }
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

  it("refuses a command call that is not JSON, even with the secret", async () => {
    const statuses = await page.evaluate(async (key) => {
      const call = (headers) =>
        fetch("/__zv/invoke", {
          method: "POST",
          headers,
          body: JSON.stringify({ name: "local_set_kv", args: { key: "theme", value: "x" } }),
        }).then((response) => response.status);
      return [
        await call({ "Content-Type": "text/plain" }),
        await call({
          "Content-Type": "text/plain",
          "X-Zelvorant-Session": sessionStorage.getItem(key),
        }),
      ];
    }, SECRET_KEY);
    assert.deepEqual(statuses, [403, 403]);
  });
});
