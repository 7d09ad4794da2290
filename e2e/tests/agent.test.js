// A task from the start screen to a change on disk and back, in a real browser
// against `zelvorant-studio --serve`, the gateway double and a real Git project
// folder: the reply streams into the Deck, the proposed file is written on
// approval and rolled back, and the session survives a restart of the studio.
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";

import { startGatewayDouble } from "../../tools/gateway-double.mjs";
import { pointAtGateway, signInByPassword } from "../lib/signIn.js";
import { launchBrowser, startServe, tempFolder } from "../lib/studio.js";
import { commitAll } from "../lib/gitProject.js";

const artifacts = join(import.meta.dirname, "..", "artifacts");
const ACCOUNT = { name: "Анна", email: "anna@example.test", password: "secret-1" };
const ORIGINAL = "export const answer = 41;\n";

describe("agent turn from the start screen to the project folder", () => {
  let gateway;
  let studio;
  let browser;
  let page;
  let project;
  const appFile = () => join(project.path, "src", "app.ts");

  before(async () => {
    project = tempFolder("zv-e2e-project-");
    mkdirSync(join(project.path, "src"));
    writeFileSync(appFile(), ORIGINAL);
    commitAll(project.path);

    gateway = await startGatewayDouble({ port: 0, sitePort: null });
    gateway.control({ reset: true, accounts: [ACCOUNT], chatChunkSize: 4, chatDelayMs: 15 });
    studio = await startServe({ ZELVORANT_TEST_FOLDER_DIALOG: project.path });
    browser = await launchBrowser();
    page = await browser.context.newPage();
    await page.goto(studio.address);
    await pointAtGateway(page, gateway.url);
    await signInByPassword(page, ACCOUNT);
    await page.getByTestId("start-screen").waitFor();
  });

  after(async () => {
    await browser?.close();
    await studio?.stop();
    await gateway?.close();
    project?.remove();
  });

  it("sends the first task from the start screen and streams the reply into the Deck", async () => {
    await page.getByTestId("start-screen").getByText("Открыть папку проекта").click();
    await page.getByTestId("deck-view").waitFor();
    await page.getByTestId("titlebar-home").click();
    const composer = page.getByTestId("start-screen").getByTestId("composer");
    await composer.getByTestId("composer-badge").getByText(/^Проект: zv-e2e-project-/).waitFor();
    await composer.getByRole("textbox").fill("Привет, агент");
    await composer.getByRole("textbox").press("Enter");

    const reply = page.getByTestId("deck-view").getByTestId("assistant-message").last();
    await reply.getByText("Эхо: Привет, агент").waitFor();
    await page.getByTestId("deck-view").getByTestId("user-message").getByText("Привет, агент").waitFor();
    await page.getByTestId("session-list").getByText("Привет, агент").waitFor();

    // The request carried the project in its system prompt and the task last.
    const [chat] = gateway.requests().filter((r) => r.path === "/v1/chat/completions");
    const body = JSON.parse(chat.body);
    assert.equal(body.messages[0].role, "system");
    assert.match(body.messages[0].content, /Активный локальный проект: zv-e2e-project-/);
    assert.match(body.messages[0].content, /Git-ветка: main, изменено файлов: 0\./);
    assert.deepEqual(body.messages.at(-1), { role: "user", content: "Привет, агент" });
  });

  it("writes a proposed file on approval and rolls it back with one press", async () => {
    gateway.control({
      chatReplies: [
        "## План\n1. Поднять ответ до 42\n2. Проверить сборку\n\n```ts:src/app.ts\nexport const answer = 42;\n```\n",
      ],
    });
    const composer = page.getByTestId("deck-view").getByTestId("composer");
    await composer.getByRole("textbox").fill("Исправь ответ");
    await composer.getByRole("textbox").press("Enter");

    const card = page.getByTestId("file-edit-card");
    await card.getByText("Разрешить изменение файла").waitFor();
    await page.getByTestId("plan-panel").getByText("Поднять ответ до 42").waitFor();
    assert.equal(readFileSync(appFile(), "utf8"), ORIGINAL, "nothing is written before approval");

    await card.getByRole("button", { name: "Разрешить", exact: true }).click();
    await page.getByTestId("notice").getByText("Применено: src/app.ts").waitFor();
    // The file ended with a line feed, and keeps it.
    assert.equal(readFileSync(appFile(), "utf8"), "export const answer = 42;\n");
    await page.getByTestId("sidebar-git").getByText("+1-1").waitFor();
    mkdirSync(artifacts, { recursive: true });
    await page.screenshot({ path: join(artifacts, "deck-conversation.png") });

    await card.getByRole("button", { name: "Откатить" }).click();
    await page.getByTestId("notice").getByText("Откачено: src/app.ts").waitFor();
    assert.equal(readFileSync(appFile(), "utf8"), ORIGINAL);
  });

  it("keeps the session and its messages across a restart of the studio", async () => {
    studio = await studio.restart();
    await page.goto(studio.address);
    await page.getByTestId("start-screen").waitFor();
    await page.getByTestId("mode-deck").click();
    await page.getByTestId("session-list").getByText("Привет, агент").click();
    const view = page.getByTestId("deck-view").getByTestId("message-view");
    await view.getByText("Эхо: Привет, агент").waitFor();
    await view.getByText("Исправь ответ").waitFor();
    assert.equal(await view.getByTestId("user-message").count(), 2);
  });
});
