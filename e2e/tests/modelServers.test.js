// The user's own OpenAI-compatible model server, in a real browser against
// `zelvorant-studio --serve` and the model server double: added in the
// settings with a key, its models listed under its name in the picker, a turn
// streamed from it through the core with the bearer key, a refused key told
// clearly, and the server removed again.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";

import { startModelServerDouble } from "../../tools/model-server-double.mjs";
import { invoke, startShell } from "../lib/shellSetup.js";

const KEY = "sk-e2e-0123456789";
const NAME = "Домашний сервер";

describe("the user's own model server", () => {
  let shell;
  let server;
  let page;

  before(async () => {
    server = await startModelServerDouble({ apiKey: KEY });
    server.control({ chunkSize: 3, delayMs: 10 });
    shell = await startShell();
    page = shell.page;
  });

  after(async () => {
    await shell?.close();
    await server?.close();
  });

  const openServersTab = async () => {
    await page.getByTestId("settings-button").click();
    await page.getByTestId("settings-tab-servers").click();
    await page.getByTestId("settings-servers").waitFor();
  };

  const chooseModel = async (composer, modelId) => {
    await composer.getByTestId("model-button").click();
    await page.locator(`[data-model-id="${modelId}"]`).click();
  };

  it("adds a server with a key, lists its models and keeps the key out of plain preferences", async () => {
    await openServersTab();
    await page.getByTestId("server-add").click();
    await page.getByTestId("server-name").fill(NAME);
    await page.getByTestId("server-url").fill("ftp://nowhere");
    await page.getByTestId("server-save").click();
    await page
      .getByTestId("settings-banner")
      .getByText("Нужен адрес http:// или https:// с именем хоста", { exact: false })
      .waitFor();

    await page.getByTestId("server-url").fill(`${server.url}/v1/`);
    await page.getByTestId("server-key").fill(KEY);
    await page.getByTestId("server-save").click();
    const row = page.getByTestId("server-row");
    await row.getByText("Моделей: 2").waitFor();
    await row.getByText(server.url, { exact: true }).waitFor();

    // The key was asked for by the listing, through the core.
    const listing = server.requests().filter((r) => r.path === "/v1/models");
    assert.equal(listing.at(-1).headers.authorization, `Bearer ${KEY}`);
    assert.equal(listing.at(-1).headers.origin, undefined, "the core asks, not the page");
    // The server's preference holds no key, and the page's storage neither.
    const { kv } = await invoke(page, "local_bootstrap");
    assert.ok(!kv.model_servers.includes(KEY));
    assert.equal(JSON.parse(kv.model_servers)[0].hasKey, true);
    assert.deepEqual(
      Object.keys(kv).filter((key) => key.startsWith("zv_secret_model_server_")),
      [],
      "the key never reaches the page",
    );
    const pageStorage = await page.evaluate(() => JSON.stringify({ ...localStorage }));
    assert.ok(!pageStorage.includes(KEY));
    // Editing shows no key back.
    await row.getByTestId("server-edit").click();
    assert.equal(await page.getByTestId("server-key").inputValue(), "");
    await page.getByRole("button", { name: "Отмена" }).click();
  });

  it("offers its models under its name and streams a turn from it with the key", async () => {
    await page.getByTestId("settings-back").click();
    const composer = page.getByTestId("start-screen").getByTestId("composer");
    await composer.getByTestId("model-button").click();
    const group = page.getByTestId("model-group-server");
    await group.getByRole("heading", { name: NAME }).waitFor();
    assert.deepEqual(await group.getByRole("option").allTextContents(), [
      "double-small0×",
      "double-large0×",
    ]);
    const serverId = (await group.getAttribute("data-server-id")) ?? "";
    await page.keyboard.press("Escape");

    await chooseModel(composer, `server:${serverId}/double-small`);
    await composer.getByRole("textbox").fill("Привет, сервер");
    await composer.getByRole("textbox").press("Enter");
    const reply = page.getByTestId("deck-view").getByTestId("assistant-message").last();
    await reply.getByText("Ответ сервера: Привет, сервер").waitFor();

    const chat = server.requests().filter((r) => r.path === "/v1/chat/completions").at(-1);
    assert.equal(chat.headers.authorization, `Bearer ${KEY}`);
    const body = JSON.parse(chat.body);
    assert.equal(body.model, "double-small");
    assert.equal(body.stream, true);
    assert.deepEqual(body.messages.at(-1), { role: "user", content: "Привет, сервер" });
  });

  it("tells a refused key in the settings and in the turn, then works again with the right key", async () => {
    await openServersTab();
    await page.getByTestId("server-edit").click();
    await page.getByTestId("server-key").fill("sk-wrong");
    await page.getByTestId("server-save").click();
    await page
      .getByTestId("server-row")
      .getByText(`Сервер «${NAME}» отклонил ключ API (код 401).`, { exact: false })
      .waitFor();
    await page.getByTestId("settings-back").click();

    const composer = page.getByTestId("deck-view").getByTestId("composer");
    await composer.getByRole("textbox").fill("Ещё раз");
    await composer.getByRole("textbox").press("Enter");
    await page
      .getByTestId("deck-view")
      .getByTestId("reply-error")
      .last()
      .getByText(`Сервер «${NAME}» отклонил ключ API (код 401).`, { exact: false })
      .waitFor();

    await openServersTab();
    await page.getByTestId("server-edit").click();
    await page.getByTestId("server-key").fill(KEY);
    await page.getByTestId("server-save").click();
    await page.getByTestId("server-row").getByText("Моделей: 2").waitFor();
  });

  it("removes the server after a question, and its models leave the picker", async () => {
    await page.getByTestId("server-remove").click();
    await page.getByTestId("server-remove-confirm").click();
    await page.getByText("Серверов пока нет.").waitFor();
    const { kv } = await invoke(page, "local_bootstrap");
    assert.deepEqual(JSON.parse(kv.model_servers), []);
    await page.getByTestId("settings-back").click();
    const composer = page.getByTestId("deck-view").getByTestId("composer");
    await composer.getByTestId("model-button").click();
    assert.equal(await page.getByTestId("model-group-server").count(), 0);
    await page.keyboard.press("Escape");
  });
});
