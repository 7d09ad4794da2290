// Figures of the shell's speed in a real browser (no time limit is asserted
// here; the figures go to artifacts/shell-speed.json and the output):
// - with 50 projects and 100 sessions stored, how long after the boot's
//   920 ms minimum the title bar is on screen;
// - how long a language switch takes to re-render the title bar.
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";

import { invoke, startShell } from "../lib/shellSetup.js";

const MINIMUM_MS = 920;
const RUNS = 5;

async function seed(page) {
  await page.evaluate(async () => {
    const bridge = window.__ZELVORANT__;
    const now = Date.now();
    const calls = [];
    for (let i = 0; i < 50; i++) {
      calls.push(
        bridge.invoke("local_upsert_project", {
          project: {
            path: `/tmp/zv-speed/project-${i}`,
            name: `project-${i}`,
            stack: "TypeScript",
            git_branch: "main",
            file_count: i,
            memory_notes: "",
            last_opened_at: now - i,
          },
        }),
      );
    }
    for (let i = 0; i < 100; i++) {
      calls.push(
        bridge.invoke("local_upsert_session", {
          session: {
            id: `task-speed-${i}`,
            title: `Сессия ${i}`,
            project_path: `/tmp/zv-speed/project-${i % 50}`,
            project_name: `project-${i % 50}`,
            model_id: "auto",
            reasoning_effort: "auto",
            freedom: "ask",
            pinned: i % 10 === 0,
            plan_json: "[]",
            created_at: now - i,
            updated_at: now - i,
            message_count: 0,
          },
        }),
      );
    }
    await Promise.all(calls);
  });
}

describe("shell speed figures", () => {
  let shell;
  let page;
  const figures = { readyAfterMinimumMs: [], localeSwitchMs: [] };

  before(async () => {
    shell = await startShell({ seed });
    page = shell.page;
    // Notes when the splash screen starts to leave with the title bar beneath
    // it: the moment the shell is ready, watched from the very start of the page.
    await page.addInitScript(() => {
      const observer = new MutationObserver(() => {
        const splash = document.querySelector('[data-testid="splash"]');
        if (
          splash?.getAttribute("aria-busy") === "false" &&
          document.querySelector('[data-testid="titlebar"]')
        ) {
          performance.mark("zv-shell-shown");
          observer.disconnect();
        }
      });
      observer.observe(document, {
        childList: true,
        subtree: true,
        attributes: true,
      });
    });
  });
  after(async () => {
    mkdirSync(join(import.meta.dirname, "..", "artifacts"), {
      recursive: true,
    });
    writeFileSync(
      join(import.meta.dirname, "..", "artifacts", "shell-speed.json"),
      JSON.stringify(figures, null, 2),
    );
    console.log("shell speed figures:", JSON.stringify(figures));
    await shell?.close();
  });

  it("boots 50 projects and 100 sessions", async () => {
    const snapshot = await invoke(page, "local_bootstrap");
    assert.equal(snapshot.projects.length, 50);
    assert.equal(snapshot.sessions.length, 100);
    for (let run = 0; run < RUNS; run++) {
      await page.reload();
      await page.getByTestId("titlebar").waitFor();
      await page.getByTestId("splash").waitFor({ state: "detached" });
      const marks = await page.evaluate(() => {
        const at = (name) => performance.getEntriesByName(name)[0]?.startTime;
        return {
          start: at("zv-boot-start"),
          end: at("zv-boot-end"),
          shown: at("zv-shell-shown"),
        };
      });
      assert.ok(
        marks.start !== undefined && marks.shown !== undefined,
        JSON.stringify(marks),
      );
      figures.readyAfterMinimumMs.push(
        Math.round((marks.shown - marks.start - MINIMUM_MS) * 10) / 10,
      );
    }
  });

  it("re-renders the title bar on a language switch", async () => {
    await page.getByTestId("settings-button").click();
    const codes = ["English", "Deutsch", "Español", "中文", "Русский"];
    for (const label of codes) {
      await page.getByTestId("language-picker").getByRole("button").click();
      const option = page.getByRole("option", { name: label });
      await option.waitFor();
      const ms = await option.evaluate(
        (element) =>
          new Promise((resolve) => {
            const bar = document.querySelector('[data-testid="mode-deck"]');
            let started = 0;
            // The title bar's new text is committed when the observer hears of it.
            const observer = new MutationObserver(() => {
              observer.disconnect();
              resolve(performance.now() - started);
            });
            observer.observe(bar, {
              childList: true,
              characterData: true,
              subtree: true,
            });
            started = performance.now();
            element.click();
          }),
      );
      figures.localeSwitchMs.push(Math.round(ms * 10) / 10);
    }
    assert.equal(figures.localeSwitchMs.length, codes.length);
  });
});
