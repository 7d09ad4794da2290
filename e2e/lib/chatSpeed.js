// The chat's speed measured inside the page, the same way in every engine
// (Chromium through Playwright; the WebKitGTK window can run the same script).

/** A reply of about `count` lines: text stretches and 90-line code blocks in turn. */
export function longReply(count) {
  const out = [];
  for (let block = 0; out.length < count; block++) {
    out.push(`## Часть ${block + 1}`);
    for (let i = 0; i < 8; i++)
      out.push(
        `- пункт ${i + 1} с **важным** словом и \`кодом\`: что меняется в модуле ${block} и зачем.`,
      );
    out.push("");
    out.push(`\`\`\`ts:src/part${block}.ts`);
    for (let i = 0; i < 90; i++)
      out.push(
        `export function part${block}_${i}(input: number): string { return \`\${input * ${i}}\`; } // ${i}`,
      );
    out.push("```");
  }
  return out.slice(0, count).join("\n") + "\n\nКонец ответа.";
}

/** Installs window.__zvChatSpeed in the page (run through page.evaluate or as a user script). */
export function chatSpeedScript() {
  const nextFrameDone = () =>
    new Promise((resolve) => {
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve(performance.now());
        channel.port2.postMessage(null);
      });
    });
  const sendButton = () =>
    document.querySelector(
      '[data-testid="deck-view"] [data-testid="composer"] [title="Отправить (Enter)"]',
    );
  const textbox = () =>
    document.querySelector(
      '[data-testid="deck-view"] [data-testid="composer"] textarea',
    );

  /** Waits, frame by frame, until `ready()` holds; answers the time of that frame's end. */
  async function untilFrame(ready, limitMs = 60000) {
    const started = performance.now();
    for (;;) {
      const done = await nextFrameDone();
      if (ready()) return done;
      if (done - started > limitMs) throw new Error("timed out");
    }
  }

  window.__zvChatSpeed = {
    keyTimes: [],
    /**
     * Sends the composer's text and records every frame and long task until the
     * turn is over: frame gaps, long tasks, and the turn's time from the press.
     */
    async streamTurn() {
      const longTasks = [];
      let observer = null;
      if (PerformanceObserver.supportedEntryTypes?.includes("longtask")) {
        observer = new PerformanceObserver((list) => {
          for (const entry of list.getEntries()) longTasks.push(entry.duration);
        });
        observer.observe({ type: "longtask" });
      }
      const frames = [];
      let running = true;
      const tick = (time) => {
        frames.push(time);
        if (running) requestAnimationFrame(tick);
      };
      const box = textbox();
      box.focus();
      const started = performance.now();
      box.dispatchEvent(
        new KeyboardEvent("keydown", {
          key: "Enter",
          bubbles: true,
          cancelable: true,
        }),
      );
      requestAnimationFrame(tick);
      // The send button gives way to the stop button, then comes back.
      await untilFrame(() => sendButton() === null);
      const ended = await untilFrame(() => sendButton() !== null, 300000);
      running = false;
      observer?.disconnect();
      const gaps = [];
      for (let i = 1; i < frames.length; i++)
        gaps.push(frames[i] - frames[i - 1]);
      return { turnMs: ended - started, gaps, longTasks };
    },
    /** Clicks a mode button and answers the time until the second frame after the view is shown. */
    async switchView(button, view) {
      const started = performance.now();
      document.querySelector(`[data-testid="${button}"]`).click();
      // A layout kept mounted while hidden is already in the page: it must have a box again.
      await untilFrame(
        () =>
          (document.querySelector(`[data-testid="${view}"]`)?.getClientRects()
            .length ?? 0) > 0,
      );
      return (await nextFrameDone()) - started;
    },
    /** Clicks a session in the list and answers the time until its last message is painted. */
    async openSession(title, lastText) {
      const row = [
        ...document.querySelectorAll(
          '[data-testid="session-list"] button, [data-testid="session-list"] [role="button"]',
        ),
      ].find((element) => element.textContent?.includes(title));
      const started = performance.now();
      row.click();
      const shown = () =>
        [
          ...document.querySelectorAll(
            '[data-testid="message-view"] [data-testid="user-message"], [data-testid="message-view"] [data-testid="assistant-message"]',
          ),
        ]
          .at(-1)
          ?.textContent?.includes(lastText) ?? false;
      await untilFrame(shown, 30000);
      return (await nextFrameDone()) - started;
    },
  };
}
