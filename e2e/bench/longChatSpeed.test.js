// Figures of long conversations (no time limit is asserted here; the figures
// go to artifacts/long-chat-speed-<engine>.json and the output, and into
// bench/README.md by hand), in Chromium against `--serve` or in the real
// studio window (ZV_BENCH_ENGINE=webkitgtk, under xvfb-run), with the gateway
// double the shell talks to:
// - a 5000-line reply streamed in 512-character fragments: the gaps between
//   frames, the long tasks, and the turn's time against the time the same
//   stream takes to reach a client that does nothing with it;
// - switches Deck → IDE → Deck with that reply in the session, and with a
//   3000-line reply in a session of its own;
// - a stored session of 20,000 messages: from the click on it to the frame
//   that shows its last message, then typing in its composer (per key, the
//   key's own task plus the frame that shows it).
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";

import { benchEngine, openBenchShell } from "../lib/benchShell.js";
import { chatSpeedScript, longReply } from "../lib/chatSpeed.js";
import { cpuProfileFolder, profileCpu } from "../lib/cpuProfile.js";
import { percentile, summary } from "../lib/editorSpeed.js";
import { recordKeyWork } from "../lib/keyWork.js";
import { waitInPage } from "../lib/pageDriver.js";
import { ACCOUNT } from "../lib/shellSetup.js";
import { tempFolder } from "../lib/studio.js";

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

/** Sets the Deck composer's text the way typing does, so that the interface takes it. */
function fillDeckComposer(text) {
  const box = document.querySelector(
    '[data-testid="deck-view"] [data-testid="composer"] textarea',
  );
  const setter = Object.getOwnPropertyDescriptor(
    HTMLTextAreaElement.prototype,
    "value",
  ).set;
  setter.call(box, text);
  box.dispatchEvent(new Event("input", { bubbles: true }));
  return true;
}

/** Stores a session of `count` messages through the page's own bridge. */
async function storeLongSession({ count, now }) {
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
  return true;
}

describe("long conversation speed figures", () => {
  const engine = benchEngine();
  let shell;
  let driver;
  let project;
  const figures = { browser: engine };
  // ZV_BENCH_CPU_PROFILE=<folder>: Chromium's CPU profile of each phase.
  const profileFolder = engine === "chromium" ? cpuProfileFolder() : null;
  const profiled = (name, work) =>
    profileFolder ? profileCpu(shell.page, profileFolder, name, work) : work();

  before(async () => {
    project = tempFolder("zv-e2e-long-chat-speed-");
    shell = await openBenchShell(engine, project.path, { ide: false });
    driver = shell.driver;
    await waitInPage(
      driver,
      () =>
        !!document.querySelector(
          '[data-testid="deck-view"] [data-testid="composer"] textarea',
        ),
      null,
      { what: "the Deck's composer" },
    );
    await driver.evaluate(chatSpeedScript);
  });

  after(async () => {
    const folder = join(import.meta.dirname, "..", "artifacts");
    mkdirSync(folder, { recursive: true });
    writeFileSync(
      join(folder, `long-chat-speed-${engine}.json`),
      JSON.stringify(figures, null, 2),
    );
    console.log("long chat speed figures:", JSON.stringify(figures, null, 2));
    await shell?.close();
    project?.remove();
  });

  it("streams a 5000-line reply in 512-character fragments", async () => {
    const reply = longReply(5000);
    const { gateway } = shell;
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
    await driver.evaluate(fillDeckComposer, "Напиши большой ответ");
    const turn = await profiled("stream", () =>
      driver.evaluate(() => window.__zvChatSpeed.streamTurn()),
    );
    await waitInPage(
      driver,
      () =>
        document
          .querySelector('[data-testid="deck-view"]')
          ?.textContent.includes("Конец ответа."),
      null,
      { what: "the reply's end" },
    );
    figures.stream = {
      replyBytes: Buffer.byteLength(reply),
      fragments: Math.ceil(Array.from(reply).length / FRAGMENT),
      transferMs: Math.round(transfer),
      turnMs: Math.round(turn.turnMs),
      turnOverTransfer: Math.round((turn.turnMs / transfer) * 100) / 100,
      frameGapMs: summary(turn.gaps),
      // WebKitGTK reports no long tasks: there the frame gaps tell.
      longTasks: turn.longTasks.length,
      longestTaskMs: Math.round(Math.max(0, ...turn.longTasks)),
      tasksOver100Ms: turn.longTasks.filter((ms) => ms > 100).length,
    };
    assert.ok(turn.gaps.length > 10);
  });

  /** Switches Deck → IDE → Deck `SWITCHES` times; answers the figures of the switches. */
  async function switchFigures() {
    const toIde = [];
    const toDeck = [];
    for (let run = 0; run < SWITCHES; run++) {
      toIde.push(
        await driver.evaluate(() =>
          window.__zvChatSpeed.switchView("mode-ide", "ide-view"),
        ),
      );
      toDeck.push(
        await driver.evaluate(() =>
          window.__zvChatSpeed.switchView("mode-deck", "deck-view"),
        ),
      );
    }
    return {
      toIdeMs: toIde.map(Math.round),
      toDeckMs: toDeck.map(Math.round),
      toIdeMedianMs: Math.round(percentile(toIde, 50)),
      toDeckMedianMs: Math.round(percentile(toDeck, 50)),
    };
  }

  it("switches between the Deck and the IDE with that reply in the session", async () => {
    figures.viewSwitch = await switchFigures();
  });

  it("switches between the Deck and the IDE with a 3000-line reply in a new session", async () => {
    await driver.evaluate(() => {
      document.querySelector('[data-testid="sidebar-new-task"]').click();
      return true;
    });
    await waitInPage(
      driver,
      () =>
        !document.querySelector(
          '[data-testid="deck-view"] [data-testid="assistant-message"]',
        ),
      null,
      { what: "the new session's empty conversation" },
    );
    shell.gateway.control({
      chatReplies: [longReply(3000)],
      chatChunkSize: FRAGMENT,
      chatDelayMs: FRAGMENT_DELAY_MS,
    });
    await driver.evaluate(fillDeckComposer, "Напиши ответ поменьше");
    await driver.evaluate(() => window.__zvChatSpeed.streamTurn());
    const alone = await driver.evaluate(() => {
      const replies = document.querySelectorAll(
        '[data-testid="deck-view"] [data-testid="assistant-message"]',
      );
      return replies.length === 1 && replies[0].textContent.includes("Конец ответа.");
    });
    assert.ok(alone, "the new session holds the 3000-line reply alone");
    figures.viewSwitch3000 = await switchFigures();
  });

  it("opens a stored session of 20,000 messages and types in its composer", async () => {
    await driver.evaluate(storeLongSession, {
      count: STORED_MESSAGES,
      now: Date.now(),
    });
    await driver.reload();
    await driver.evaluate(() => {
      document.querySelector('[data-testid="mode-deck"]').click();
      return true;
    });
    await waitInPage(
      driver,
      () =>
        document
          .querySelector('[data-testid="session-list"]')
          ?.textContent.includes("Длинная беседа"),
      null,
      { what: "the long session in the list" },
    );
    await driver.evaluate(chatSpeedScript);
    const openMs = await profiled("open-session", () =>
      driver.evaluate(
        (last) => window.__zvChatSpeed.openSession("Длинная беседа", last),
        `Ответ ${STORED_MESSAGES - 1}:`,
      ),
    );

    // The core's part: the page the view reads, and the whole history for comparison.
    const calls = await driver.evaluate(async () => {
      const timed = async (name, args) => {
        const started = performance.now();
        await window.__ZELVORANT__.invoke(name, args);
        return performance.now() - started;
      };
      return {
        page: await timed("local_get_messages_page", {
          sessionId: "long-session",
          before: null,
          limit: 200,
        }),
        whole: await timed("local_get_messages", { sessionId: "long-session" }),
      };
    });
    await driver.evaluate(recordKeyWork, "__zvChatSpeed");
    await driver.evaluate(() => {
      document
        .querySelector(
          '[data-testid="deck-view"] [data-testid="composer"] textarea',
        )
        .focus();
      return true;
    });
    // Latin letters: letters outside the US layout are typed as text, without key events.
    const text = "typing a long line in the composer of a long conversation "
      .repeat(2)
      .slice(0, KEYS);
    await profiled("typing", async () => {
      for (const key of text) {
        await driver.press(key);
        await new Promise((resolve) => setTimeout(resolve, 40));
      }
    });
    // The last keys' frames come after the typing returns.
    await new Promise((resolve) => setTimeout(resolve, 1000));
    const typed = await driver.evaluate(
      () =>
        document.querySelector(
          '[data-testid="deck-view"] [data-testid="composer"] textarea',
        ).value,
    );
    const keys = await driver.evaluate(() => window.__zvChatSpeed.keyTimes);
    figures.storedSession = {
      messages: STORED_MESSAGES,
      typedCharacters: typed.length,
      openMs: Math.round(openMs),
      pageCallMs: Math.round(calls.page),
      wholeHistoryCallMs: Math.round(calls.whole),
      keyWorkMs: summary(keys.map((key) => key.work)),
      keyLatencyMs: summary(keys.map((key) => key.latency)),
    };
    assert.ok(keys.length > 0);
  });
});
