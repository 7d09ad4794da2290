// Attached files in a real browser against `zelvorant-studio --serve` and the
// gateway double: a file attached with @ reaches the request body, and a file
// changed on disk after attaching is sent in its new state; "Добавить в чат"
// in the tree attaches another, and the attachments survive a restart.
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";

import { startGatewayDouble } from "../../tools/gateway-double.mjs";
import { pointAtGateway, signInByPassword } from "../lib/signIn.js";
import { launchBrowser, startServe, tempFolder } from "../lib/studio.js";

const ACCOUNT = {
  name: "Анна",
  email: "anna@example.test",
  password: "secret-1",
};

describe("attached files reach the model as they are on disk", () => {
  let gateway;
  let studio;
  let browser;
  let page;
  let project;
  const parserFile = () => join(project.path, "src", "parser.ts");

  /** The system prompt of the last chat request the gateway double received. */
  const lastSystemPrompt = () => {
    const chats = gateway
      .requests()
      .filter((request) => request.path === "/v1/chat/completions");
    assert.ok(chats.length > 0, "no chat request reached the gateway");
    const body = JSON.parse(chats.at(-1).body);
    assert.equal(body.messages[0].role, "system");
    return body.messages[0].content;
  };

  const deck = () => page.getByTestId("deck-view");
  const composer = () => deck().getByTestId("composer");

  async function sendTask(text) {
    const before = gateway
      .requests()
      .filter((r) => r.path === "/v1/chat/completions").length;
    await composer().getByRole("textbox").fill(text);
    await composer().getByRole("textbox").press("Enter");
    await deck()
      .getByTestId("assistant-message")
      .last()
      .getByText(`Эхо: ${text}`)
      .waitFor();
    const now = gateway
      .requests()
      .filter((r) => r.path === "/v1/chat/completions").length;
    assert.equal(now, before + 1);
  }

  before(async () => {
    project = tempFolder("zv-e2e-attach-");
    mkdirSync(join(project.path, "src"));
    mkdirSync(join(project.path, "node_modules", "pkg"), { recursive: true });
    writeFileSync(parserFile(), "export const version = 1;\n");
    writeFileSync(join(project.path, "README.md"), "# Parser\n");
    writeFileSync(
      join(project.path, "node_modules", "pkg", "index.js"),
      "skip();\n",
    );

    gateway = await startGatewayDouble({ port: 0, sitePort: null });
    gateway.control({
      reset: true,
      accounts: [ACCOUNT],
      chatChunkSize: 16,
      chatDelayMs: 5,
    });
    studio = await startServe({ ZELVORANT_TEST_FOLDER_DIALOG: project.path });
    browser = await launchBrowser();
    page = await browser.context.newPage();
    await page.goto(studio.address);
    await pointAtGateway(page, gateway.url);
    await signInByPassword(page, ACCOUNT);
    await page
      .getByTestId("start-screen")
      .getByText("Открыть папку проекта")
      .click();
    await deck().waitFor();
  });

  after(async () => {
    await browser?.close();
    await studio?.stop();
    await gateway?.close();
    project?.remove();
  });

  it("attaches a file with @ and sends its text, fenced with its language and path", async () => {
    const text = composer().getByRole("textbox");
    await text.click();
    await text.pressSequentially("Почини @");
    const picker = page.getByTestId("mention-picker");
    await picker.waitFor();
    await picker.getByTestId("mention-input").fill("parser");
    await picker
      .locator('[data-testid="mention-item"][data-path="src/parser.ts"]')
      .waitFor();
    await picker.getByTestId("mention-input").press("Enter");
    await composer()
      .locator('[data-testid="attachment-chip"][data-path="src/parser.ts"]')
      .waitFor();
    assert.equal(await text.inputValue(), "Почини ");

    // The meter counts the attached text.
    const meter = composer().getByTestId("context-meter");
    assert.match((await meter.textContent()) ?? "", /симв\. · ≈\d+ ток\./);

    await sendTask("Почини парсер");
    const prompt = lastSystemPrompt();
    assert.ok(
      prompt.includes("```ts:src/parser.ts\nexport const version = 1;\n```"),
      `the prompt lacks the attached file:\n${prompt}`,
    );
    // The repository map lists the project's files without the ignored folders.
    assert.match(prompt, /\nsrc\/parser\.ts\n/);
    assert.match(prompt, /\nREADME\.md\n/);
    assert.doesNotMatch(prompt, /node_modules/);
  });

  it("sends a file changed on disk after attaching in its new state", async () => {
    writeFileSync(
      parserFile(),
      "export const version = 2; // changed on disk\n",
    );
    await sendTask("А теперь?");
    const prompt = lastSystemPrompt();
    assert.ok(
      prompt.includes(
        "```ts:src/parser.ts\nexport const version = 2; // changed on disk\n```",
      ),
    );
    assert.ok(!prompt.includes("export const version = 1;"));
  });

  it('attaches from the tree with "Добавить в чат", and keeps the attachments across a restart', async () => {
    await page.getByTestId("mode-ide").click();
    const tree = page.getByTestId("file-tree");
    await tree.getByTitle("README.md").click({ button: "right" });
    await page.getByTestId("attach-menu").getByText("Добавить в чат").click();
    const panel = page.getByTestId("chat-panel");
    await panel
      .locator('[data-testid="attachment-chip"][data-path="README.md"]')
      .waitFor();
    const chips = await panel
      .getByTestId("attachment-chip")
      .evaluateAll((nodes) =>
        nodes.map((node) => node.getAttribute("data-path")),
      );
    assert.deepEqual(chips, ["src/parser.ts", "README.md"]);

    // The session is stored with its attachments: a restarted studio brings them back.
    studio = await studio.restart();
    await page.goto(studio.address);
    await page.getByTestId("start-screen").waitFor();
    await page.getByTestId("mode-deck").click();
    await page
      .getByTestId("session-list")
      .getByText("Почини парсер")
      .first()
      .click();
    await composer()
      .locator('[data-testid="attachment-chip"][data-path="README.md"]')
      .waitFor();
    const restored = await composer()
      .getByTestId("attachment-chip")
      .evaluateAll((nodes) =>
        nodes.map((node) => node.getAttribute("data-path")),
      );
    assert.deepEqual(restored, ["src/parser.ts", "README.md"]);
  });
});
