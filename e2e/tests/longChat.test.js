// Long conversations in a real browser against `zelvorant-studio --serve` and
// the gateway double: a 5000-line reply streamed in 512-character fragments is
// shown whole with the view at its end; the user can scroll away from it while
// it streams and come back, in a fresh conversation and in the one that already
// holds the long reply; a reply cut off mid-stream keeps its text and is
// sent again by "Повторить"; a stream that goes silent fails with a clear text;
// a stored conversation opens at its end and reads earlier pages as the user
// scrolls up, keeping what is in view in place.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";

import { startShell } from "../lib/shellSetup.js";

/** The silence limit for this test, through the interface's storage override. */
const IDLE_MS = 2000;

/** A reply of `count` lines: a heading, a code block of most of them, a last line. */
function longReply(count) {
  const code = Array.from(
    { length: count - 4 },
    (_, index) =>
      `const value${index} = compute(${index}); // строка ${index + 1}`,
  );
  return [
    "## Большой ответ",
    "```ts:src/big.ts",
    ...code,
    "```",
    "Конец ответа.",
  ].join("\n");
}

describe("long conversations", () => {
  let shell;
  let page;

  before(async () => {
    shell = await startShell({
      seed: (seeded) =>
        seeded.evaluate(
          (ms) => localStorage.setItem("zv_stream_idle_ms", String(ms)),
          IDLE_MS,
        ),
    });
    page = shell.page;
    await page.getByTestId("mode-deck").click();
    await page.getByTestId("deck-view").waitFor();
  });

  after(async () => {
    await shell?.close();
  });

  const deck = () => page.getByTestId("deck-view");
  const composer = () => deck().getByTestId("composer");
  const lastReply = () => deck().getByTestId("assistant-message").last();
  const idle = () =>
    composer().getByTitle("Отправить (Enter)").waitFor({ timeout: 60_000 });

  async function send(task) {
    await composer().getByRole("textbox").fill(task);
    await composer().getByRole("textbox").press("Enter");
  }

  /** The conversation's scrolling element: how far its end is from the view. */
  /** Waits until the last reply has streamed at least `count` rows of code. */
  async function rowsStreamed(count) {
    await page.waitForFunction((count) => {
      const replies = document.querySelectorAll(
        '[data-testid="deck-view"] [data-testid="assistant-message"]',
      );
      const columns =
        replies[replies.length - 1]?.querySelectorAll(".zv-code__numbers");
      const last = columns?.[columns.length - 1];
      return Number(last?.textContent.trimEnd().split("\n").at(-1) ?? 0) >= count;
    }, count);
  }

  function distanceToEnd() {
    return page.evaluate(() => {
      const scroller = document.querySelector("[data-message-scroll]");
      return scroller.scrollHeight - scroller.scrollTop - scroller.clientHeight;
    });
  }

  function chatRequests() {
    return shell.gateway
      .requests()
      .filter((request) => request.path === "/v1/chat/completions");
  }

  it("streams a 5000-line reply whole and ends with its last line in view", async () => {
    const reply = longReply(5000);
    shell.gateway.control({
      chatReplies: [reply],
      chatChunkSize: 512,
      chatDelayMs: 2,
    });
    await send("Напиши большой файл");
    await idle();

    // The view shows the end: the reply's last line is inside the viewport.
    assert.ok((await distanceToEnd()) <= 48, "the view is at the end");
    const scroller = page.locator("[data-message-scroll]").first();
    const view = await scroller.boundingBox();
    const end = await lastReply().getByText("Конец ответа.").boundingBox();
    assert.ok(
      end.y >= view.y && end.y + end.height <= view.y + view.height,
      "last line visible",
    );
    assert.equal(await deck().getByTestId("to-latest").count(), 0);

    // Blocks are drawn as the user comes near them and given back far from
    // the view: read the whole reply from its top to its end, gathering the
    // rows in view at each step, and every line is there, in order.
    const shown = await scroller.evaluate(async (element) => {
      const frame = () =>
        new Promise((resolve) => requestAnimationFrame(resolve));
      const reply = [
        ...element.querySelectorAll('[data-testid="assistant-message"]'),
      ].at(-1);
      const seen = new Map();
      const gather = () => {
        // A run of lines carries its numbers as one column beside them.
        for (const rows of reply.querySelectorAll(".zv-code__rows")) {
          const column = rows.querySelector(".zv-code__numbers");
          if (column === null) continue; // not drawn now
          const numbers = column.textContent.split("\n");
          rows.querySelectorAll(".zv-code__line").forEach((line, index) => {
            seen.set(Number(numbers[index]), line.textContent.slice(0, -1));
          });
        }
      };
      const viewDrawn = () => {
        const view = element.getBoundingClientRect();
        return [...reply.querySelectorAll("[data-drawn=later]")].every(
          (box) => {
            const place = box.getBoundingClientRect();
            return place.bottom <= view.top || place.top >= view.bottom;
          },
        );
      };
      element.scrollTop = 0;
      for (;;) {
        for (let tries = 0; tries < 200 && !viewDrawn(); tries++) await frame();
        gather();
        if (
          element.scrollTop + element.clientHeight >=
          element.scrollHeight - 1
        )
          break;
        element.scrollTop += element.clientHeight;
        await frame();
      }
      return {
        lines: [...seen].sort((a, b) => a[0] - b[0]).map(([, text]) => text),
        drawnRows: reply.querySelectorAll(".zv-code__line").length,
      };
    });
    assert.equal(shown.lines.length, 4996);
    assert.equal(
      shown.lines.at(-1),
      "const value4995 = compute(4995); // строка 4996",
    );
    // Every character arrived, in order.
    assert.deepEqual(shown.lines, reply.split("\n").slice(2, -2));
    // At the end, the rows far above are no longer in the page.
    assert.ok(
      shown.drawnRows < 1500,
      `${shown.drawnRows} rows drawn at the end`,
    );
    await lastReply().getByText("Конец ответа.").waitFor();
    assert.equal(await lastReply().getByTestId("streaming-caret").count(), 0);
  });

  it("after the long reply, in the same conversation, scrolling up offers «К последнему» and it returns to the end", async () => {
    const scroller = page.locator("[data-message-scroll]").first();
    // The view at the end of the finished 5000-line reply, as the last step left it.
    await page.waitForFunction(() => {
      const element = document.querySelector("[data-message-scroll]");
      return (
        element.scrollHeight - element.scrollTop - element.clientHeight <= 48
      );
    });
    await scroller.hover();
    await page.mouse.wheel(0, -3000);
    await deck().getByTestId("to-latest").waitFor({ timeout: 5000 });
    assert.ok((await distanceToEnd()) > 1000, "the view went up");
    await deck().getByTestId("to-latest").click();
    await page.waitForFunction(() => {
      const element = document.querySelector("[data-message-scroll]");
      return (
        element.scrollHeight - element.scrollTop - element.clientHeight <= 48
      );
    });
    await deck().getByTestId("to-latest").waitFor({ state: "detached" });

    // And while a second long reply streams into the same conversation.
    shell.gateway.control({
      chatReplies: [longReply(3000)],
      chatChunkSize: 512,
      chatDelayMs: 20,
    });
    await send("Продолжи");
    await rowsStreamed(401);
    await scroller.hover();
    await page.mouse.wheel(0, -3000);
    await deck().getByTestId("to-latest").waitFor({ timeout: 5000 });
    await rowsStreamed(1501);
    assert.ok((await distanceToEnd()) > 1000, "the view stayed up");
    await deck().getByTestId("to-latest").click();
    await idle();
    assert.ok(
      (await distanceToEnd()) <= 48,
      "back at the end after the finish",
    );
    await lastReply().getByText("Конец ответа.").waitFor();
    assert.equal(await deck().getByTestId("to-latest").count(), 0);
  });

  it("stops following when the user scrolls up mid-stream, and «К последнему» brings the end back", async () => {
    // A conversation of its own, so that the reply above is not in the way.
    await page.getByTestId("sidebar-new-task").click();
    shell.gateway.control({
      chatReplies: [longReply(3000)],
      chatChunkSize: 512,
      chatDelayMs: 20,
    });
    await send("Ещё один большой файл");
    await rowsStreamed(401);
    const scroller = page.locator("[data-message-scroll]").first();
    await scroller.hover();
    await page.mouse.wheel(0, -3000);
    await deck().getByTestId("to-latest").waitFor();
    const top = await scroller.evaluate((element) => element.scrollTop);
    // The reply goes on growing; the view stays where the user put it.
    await rowsStreamed(1501);
    const later = await scroller.evaluate((element) => element.scrollTop);
    assert.ok(Math.abs(later - top) < 2, `the view stayed (${top} → ${later})`);
    assert.ok((await distanceToEnd()) > 1000);

    await deck().getByTestId("to-latest").click();
    await idle();
    assert.ok(
      (await distanceToEnd()) <= 48,
      "back at the end, and followed it to the finish",
    );
    await lastReply().getByText("Конец ответа.").waitFor();
  });

  it("keeps the text of a reply cut mid-stream and sends the same request again on «Повторить»", async () => {
    const before = chatRequests().length;
    shell.gateway.control({
      answers: [
        {
          method: "POST",
          path: "/v1/chat/completions",
          headers: { "Content-Type": "text/event-stream" },
          chunks: [
            `data: ${JSON.stringify({ choices: [{ delta: { content: "Начало ответа, " } }] })}\n\n`,
            `data: ${JSON.stringify({ choices: [{ delta: { content: "которое успело прийти" } }] })}\n\n`,
            ": ещё пишу\n\n",
          ],
          // Time for the browser to read the text before the connection
          // drops: a reset discards what the reader has not taken yet.
          chunkDelayMs: 400,
          cut: true,
        },
      ],
      chatReplies: ["Полный ответ после повтора."],
    });
    await send("Расскажи про сборку");
    const failed = lastReply();
    await failed.getByTestId("reply-error").waitFor();
    await failed.getByText("Начало ответа, которое успело прийти").waitFor();
    assert.match(
      await failed.getByTestId("reply-error").innerText(),
      /Соединение с сервером Zelvorant прервалось во время ответа/,
    );
    await idle();

    await failed.getByTestId("reply-retry").click();
    await lastReply().getByText("Полный ответ после повтора.").waitFor();
    await idle();
    assert.equal(await lastReply().getByTestId("reply-error").count(), 0);
    assert.equal(
      await lastReply().getByText("которое успело прийти").count(),
      0,
    );
    // The reply was replaced in place, and the request went out again unchanged.
    assert.equal(
      await deck()
        .getByTestId("user-message")
        .filter({ hasText: "Расскажи про сборку" })
        .count(),
      1,
    );
    const sent = chatRequests().slice(before);
    assert.equal(sent.length, 2);
    assert.deepEqual(
      JSON.parse(sent[1].body).messages,
      JSON.parse(sent[0].body).messages,
    );
  });

  it("fails a stream that sends nothing for the silence limit, keeping what arrived", async () => {
    shell.gateway.control({
      answers: [
        {
          method: "POST",
          path: "/v1/chat/completions",
          headers: { "Content-Type": "text/event-stream" },
          chunks: [
            `data: ${JSON.stringify({ choices: [{ delta: { content: "Думаю над ответом" } }] })}\n\n`,
          ],
          hang: true,
        },
      ],
    });
    const started = Date.now();
    await send("Зависни");
    const failed = lastReply();
    await failed.getByTestId("reply-error").waitFor({ timeout: 20_000 });
    const took = Date.now() - started;
    assert.match(
      await failed.getByTestId("reply-error").innerText(),
      /Сервер Zelvorant не присылает данных уже 2 с, ответ остановлен/,
    );
    assert.ok(took >= IDLE_MS, `not before the limit (${took} ms)`);
    await failed.getByText("Думаю над ответом").waitFor();
    // The turn is over: sending is offered again, and "Повторить" too.
    await idle();
    await failed.getByTestId("reply-retry").waitFor();
  });

  it("opens a stored conversation at its end and reads the earlier messages as the view nears its top, keeping what is in view in place", async () => {
    const count = 450;
    await page.evaluate(async (total) => {
      const call = (name, args) => window.__ZELVORANT__.invoke(name, args);
      const now = Date.now();
      await call("local_upsert_session", {
        session: {
          id: "paged-session",
          title: "Постраничная беседа",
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
      for (let i = 0; i < total; i++) {
        await call("local_save_message", {
          message: {
            id: `paged-${i}`,
            session_id: "paged-session",
            role: i % 2 === 0 ? "user" : "assistant",
            content: i % 2 === 0 ? `Вопрос ${i}` : `Ответ ${i}`,
            created_at: now + i,
          },
        });
      }
    }, count);
    await page.reload();
    await page.getByTestId("splash").waitFor({ state: "detached" });
    await page.getByTestId("mode-deck").click();
    await page
      .getByTestId("session-list")
      .getByText("Постраничная беседа")
      .click();
    await deck()
      .getByText(`Ответ ${count - 1}`, { exact: true })
      .waitFor();
    assert.ok((await distanceToEnd()) <= 48, "opened at its end");

    /** The drawn messages' texts, and where the first one sits in the view. */
    const drawn = () =>
      page.evaluate(() => {
        const scroller = document.querySelector("[data-message-scroll]");
        const items = [
          ...scroller.querySelectorAll(
            '[data-testid="user-message"], [data-testid="assistant-message"]',
          ),
        ];
        return {
          texts: items.map(
            (item) => item.textContent.match(/(Вопрос|Ответ) \d+/)?.[0],
          ),
          tops: Object.fromEntries(
            items.map((item) => [
              item.textContent.match(/(Вопрос|Ответ) \d+/)?.[0],
              item.getBoundingClientRect().top -
                scroller.getBoundingClientRect().top,
            ]),
          ),
        };
      });
    assert.ok(
      (await drawn()).texts.length <= 60,
      "only the last messages are drawn",
    );

    for (let step = 0; step < 20; step++) {
      const before = await drawn();
      if (before.texts[0] === "Вопрос 0") break;
      // The user goes to the top of what is drawn: where the first message
      // then sits is where it must stay once earlier ones are drawn above it.
      const atTop = await page.evaluate(() => {
        const scroller = document.querySelector("[data-message-scroll]");
        const items = scroller.querySelectorAll(
          '[data-testid="user-message"], [data-testid="assistant-message"]',
        );
        scroller.scrollTop = 0;
        return {
          first: items[0].textContent.match(/(Вопрос|Ответ) \d+/)[0],
          top:
            items[0].getBoundingClientRect().top -
            scroller.getBoundingClientRect().top,
          count: items.length,
        };
      });
      assert.equal(atTop.first, before.texts[0]);
      await page.waitForFunction(
        (was) =>
          !document
            .querySelector("[data-message-scroll]")
            .querySelector(
              '[data-testid="user-message"], [data-testid="assistant-message"]',
            )
            .textContent.includes(was),
        atTop.first,
      );
      const after = await drawn();
      assert.ok(
        after.texts.length > atTop.count,
        "earlier messages drawn above",
      );
      assert.ok(
        // Within a few pixels: the sizes of messages drawn above settle a frame later.
        Math.abs(after.tops[atTop.first] - atTop.top) <= 4,
        `${atTop.first} stayed in place (${atTop.top} → ${after.tops[atTop.first]})`,
      );
      await deck().getByTestId("to-latest").waitFor();
    }
    const all = await drawn();
    assert.deepEqual(
      all.texts,
      Array.from({ length: count }, (_, i) =>
        i % 2 === 0 ? `Вопрос ${i}` : `Ответ ${i}`,
      ),
    );
    await deck().getByTestId("to-latest").click();
    assert.ok((await distanceToEnd()) <= 48, "back at the end");
  });
});
