// Figures of long conversations in a real browser against `--serve` and the
// gateway double (no time limit is asserted here; the figures go to
// artifacts/long-chat-speed.json and the output, and into bench/README.md by
// hand):
// - a 5000-line reply streamed in 512-character fragments: the gaps between
//   frames, the long tasks, and the turn's time against the time the same
//   stream takes to reach a client that does nothing with it;
// - switches Deck → IDE → Deck with that reply in the session;
// - a stored session of 20,000 messages: from the click on it to the frame
//   that shows its last message, then typing in its composer (per key, the
//   key's own task plus the frame that shows it).
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";

import { startGatewayDouble } from "../../tools/gateway-double.mjs";
import { chatSpeedScript, longReply } from "../lib/chatSpeed.js";
import { percentile } from "../lib/editorSpeed.js";
import { invoke } from "../lib/shellSetup.js";
import { pointAtGateway, signInByPassword } from "../lib/signIn.js";
import { launchBrowser, startServe, tempFolder } from "../lib/studio.js";

const ACCOUNT = {
  name: "Анна",
  email: "anna@example.test",
  password: "secret-1",
};
const FRAGMENT = 512;
const FRAGMENT_DELAY_MS = 10;
const SWITCHES = 7;
const STORED_MESSAGES = 20_000;
const KEYS = 60;

/** The time the double takes to deliver a reply to a client that only reads it. */
async function transferMs(gatewayUrl, token) {
  const started = performance.now();
  const response = await fetch(`${gatewayUrl}/v1/chat/completions`, {
    method: "POST",
    headers: {
      "Content-Type": "application/json",
      Authorization: `Bearer ${token}`,
    },
    body: JSON.stringify({
      model: "auto",
      stream: true,
      messages: [{ role: "user", content: "x" }],
    }),
  });
  const reader = response.body.getReader();
  for (;;) {
    const { done } = await reader.read();
    if (done) break;
  }
  return performance.now() - started;
}

function summary(values) {
  return {
    count: values.length,
    median: percentile(values, 50),
    p95: percentile(values, 95),
    max: percentile(values, 100),
  };
}

describe("long conversation speed figures", () => {
  let gateway;
  let studio;
  let browser;
  let page;
  let project;
  const figures = {};

  before(async () => {
    project = tempFolder("zv-e2e-long-chat-speed-");
    gateway = await startGatewayDouble({ port: 0, sitePort: null });
    gateway.control({ reset: true, accounts: [ACCOUNT] });
    studio = await startServe({ ZELVORANT_TEST_FOLDER_DIALOG: project.path });
    browser = await launchBrowser();
    page = await browser.context.newPage();
    await page.setViewportSize({ width: 1600, height: 1000 });
    await page.goto(studio.address);
    await pointAtGateway(page, gateway.url);
    await signInByPassword(page, ACCOUNT);
    await page
      .getByTestId("start-screen")
      .getByText("Открыть папку проекта")
      .click();
    await page.getByTestId("deck-view").waitFor();
    await page.evaluate(chatSpeedScript);
  });

  after(async () => {
    const folder = join(import.meta.dirname, "..", "artifacts");
    mkdirSync(folder, { recursive: true });
    writeFileSync(
      join(folder, "long-chat-speed.json"),
      JSON.stringify(figures, null, 2),
    );
    console.log("long chat speed figures:", JSON.stringify(figures, null, 2));
    await browser?.close();
    await studio?.stop();
    await gateway?.close();
    project?.remove();
  });

  it("streams a 5000-line reply in 512-character fragments", async () => {
    const reply = longReply(5000);
    const login = await fetch(`${gateway.url}/v1/auth/login`, {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({
        email: ACCOUNT.email,
        password: ACCOUNT.password,
      }),
    });
    const { token } = await login.json();
    gateway.control({
      chatReplies: [reply],
      chatChunkSize: FRAGMENT,
      chatDelayMs: FRAGMENT_DELAY_MS,
    });
    const transfer = await transferMs(gateway.url, token);

    gateway.control({ chatReplies: [reply] });
    const box = page
      .getByTestId("deck-view")
      .getByTestId("composer")
      .getByRole("textbox");
    await box.fill("Напиши большой ответ");
    const turn = await page.evaluate(() => window.__zvChatSpeed.streamTurn());
    await page.getByTestId("deck-view").getByText("Конец ответа.").waitFor();
    figures.stream = {
      replyBytes: Buffer.byteLength(reply),
      fragments: Math.ceil(Array.from(reply).length / FRAGMENT),
      transferMs: Math.round(transfer),
      turnMs: Math.round(turn.turnMs),
      turnOverTransfer: Math.round((turn.turnMs / transfer) * 100) / 100,
      frameGapMs: summary(turn.gaps),
      longTasks: turn.longTasks.length,
      longestTaskMs: Math.round(Math.max(0, ...turn.longTasks)),
      tasksOver100Ms: turn.longTasks.filter((ms) => ms > 100).length,
    };
    assert.ok(turn.gaps.length > 10);
  });

  it("switches between the Deck and the IDE with that reply in the session", async () => {
    const toIde = [];
    const toDeck = [];
    for (let run = 0; run < SWITCHES; run++) {
      toIde.push(
        await page.evaluate(() =>
          window.__zvChatSpeed.switchView("mode-ide", "ide-view"),
        ),
      );
      toDeck.push(
        await page.evaluate(() =>
          window.__zvChatSpeed.switchView("mode-deck", "deck-view"),
        ),
      );
    }
    figures.viewSwitch = {
      toIdeMs: toIde.map(Math.round),
      toDeckMs: toDeck.map(Math.round),
    };
  });

  it("opens a stored session of 20,000 messages and types in its composer", async () => {
    const now = Date.now();
    await page.evaluate(
      async ({ count, now }) => {
        const call = (name, args) => window.__ZELVORANT__.invoke(name, args);
        await call("local_upsert_session", {
          session: {
            id: "long-session",
            title: "Длинная беседа",
            project_path: null,
            project_name: null,
            model_id: "auto",
            reasoning_effort: "auto",
            freedom: "ask",
            pinned: true,
            plan_json: "[]",
            created_at: now,
            updated_at: now,
            message_count: 0,
          },
        });
        for (let from = 0; from < count; from += 200) {
          const batch = [];
          for (let i = from; i < Math.min(count, from + 200); i++) {
            const user = i % 2 === 0;
            batch.push(
              call("local_save_message", {
                message: {
                  id: `long-${i}`,
                  session_id: "long-session",
                  role: user ? "user" : "assistant",
                  content: user
                    ? `Вопрос ${i}: как устроен модуль ${i % 97}?`
                    : `Ответ ${i}: модуль читает настройки.\n\n\`\`\`ts\nexport const value${i} = ${i};\n\`\`\`\n- пункт один\n- пункт два`,
                  created_at: now + i,
                },
              }),
            );
          }
          await Promise.all(batch);
        }
      },
      { count: STORED_MESSAGES, now },
    );
    await page.reload();
    await page.getByTestId("splash").waitFor({ state: "detached" });
    await page.getByTestId("mode-deck").click();
    await page
      .getByTestId("session-list")
      .getByText("Длинная беседа")
      .waitFor();
    await page.evaluate(chatSpeedScript);
    const openMs = await page.evaluate(() =>
      window.__zvChatSpeed.openSession("Длинная беседа", `Ответ ${19999}:`),
    );

    // The core's part: the same messages asked for again, through the page's bridge.
    const loadMs = await page.evaluate(async () => {
      const started = performance.now();
      await window.__ZELVORANT__.invoke("local_get_messages", {
        sessionId: "long-session",
      });
      return performance.now() - started;
    });
    await page.evaluate(() => window.__zvChatSpeed.recordKeys());
    const box = page
      .getByTestId("deck-view")
      .getByTestId("composer")
      .getByRole("textbox");
    await box.click();
    // Latin letters: letters outside the US layout are typed as text, without key events.
    await box.pressSequentially(
      "typing a long line in the composer of a long conversation "
        .repeat(2)
        .slice(0, KEYS),
      {
        delay: 40,
      },
    );
    // The last keys' frames come after the typing returns.
    await page.waitForTimeout(1000);
    const typed = await box.inputValue();
    const keys = await page.evaluate(() => window.__zvChatSpeed.keyTimes);
    figures.storedSession = {
      messages: STORED_MESSAGES,
      typedCharacters: typed.length,
      openMs: Math.round(openMs),
      messagesCallMs: Math.round(loadMs),
      keyWorkMs: summary(keys.map((key) => key.work)),
      keyLatencyMs: summary(keys.map((key) => key.latency)),
    };
    assert.ok(keys.length > 0);
  });
});
