// The terminal in a real browser against `zelvorant-studio --serve`: output
// shows while a command still runs, the stop button ends a command that would
// never end (with what it started), the history and a running command are
// still there after the page reloads.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";

import { openProjectShell } from "../lib/shellSetup.js";
import { tempFolder } from "../lib/studio.js";


// The calls the interface's test core must answer as this core does.
const TERMINAL_CALLS = JSON.parse(
  readFileSync(
    join(
      import.meta.dirname,
      "..",
      "..",
      "ui",
      "src",
      "shell",
      "terminalCalls.json",
    ),
    "utf8",
  ),
);

/** Runs one call of the shared table through the page's bridge; what the table compares. */
function runCall(page, root, call) {
  return page.evaluate(
    async ([folder, wanted]) => {
      const bridge = window.__ZELVORANT__;
      const events = [];
      const ends = [];
      const stops = await Promise.all([
        bridge.listen("terminal-output", (payload) => events.push(payload)),
        bridge.listen("terminal-exit", (payload) => ends.push(payload)),
      ]);
      const { id } = await bridge.invoke("start_terminal_command", {
        root: folder,
        command: wanted.command,
      });
      const pause = () => new Promise((resolve) => setTimeout(resolve, 20));
      const mine = () => events.filter((event) => event.id === id);
      if (wanted.stopAfter) {
        while (
          !mine()
            .map((event) => event.text)
            .join("")
            .includes(wanted.stopAfter)
        )
          await pause();
        await bridge.invoke("cancel_terminal_command", { id });
      }
      while (!ends.some((event) => event.id === id)) await pause();
      const end = ends.find((event) => event.id === id);
      for (const stop of stops) stop();
      const output = [];
      let last = "";
      for (const event of mine()) {
        if (event.stream === last) output[output.length - 1] += event.text;
        else output.push(`${event.stream}:${event.text}`);
        last = event.stream;
      }
      const text = mine()
        .map((event) => event.text)
        .join("");
      const seqs = [...mine().map((event) => event.seq), end.seq];
      return {
        exit: {
          exit_code: end.exit_code,
          cut: end.cut,
          cancelled: end.cancelled,
        },
        output: wanted.output ? output : undefined,
        tail: wanted.tail ? text.slice(-wanted.tail.length) : undefined,
        numbered: seqs.every((seq, index) => seq === index + 1),
        stoppedAgain: await bridge.invoke("cancel_terminal_command", { id }),
      };
    },
    [root, call],
  );
}

/** Whether a process whose command line is exactly `command` is running. */
function running(command) {
  const listed = execFileSync("ps", ["-eo", "stat=,args="], {
    encoding: "utf8",
  });
  return listed.split("\n").some((line) => {
    const [stat, ...args] = line.trim().split(/\s+/);
    return args.join(" ") === command && !stat?.startsWith("Z");
  });
}

async function until(condition, what, ms = 10_000) {
  const deadline = Date.now() + ms;
  while (!condition()) {
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

describe("terminal", () => {
  let shell;
  let page;
  let project;
  // Unique numbers, so that no other test's sleep is mistaken for ours.
  const endless = `sleep ${100_000 + (process.pid % 50_000)}`;
  const survivor = `sleep ${150_001 + (process.pid % 50_000)}`;

  const body = () => page.getByTestId("terminal-body");
  const input = () => page.getByTestId("terminal-input");
  const openIde = async () => {
    await page.getByTestId("mode-ide").click();
    await page.getByTestId("ide-view").waitFor();
  };

  before(async () => {
    project = tempFolder("zv-e2e-terminal-");
    shell = await openProjectShell(project.path);
    page = shell.page;
  });

  after(async () => {
    await shell?.close();
    project?.remove();
  });

  it("answers the shared table of calls as the interface's test core does", async () => {
    for (const call of TERMINAL_CALLS) {
      const result = await runCall(page, project.path, call);
      assert.deepEqual(result.exit, call.exit, call.name);
      assert.deepEqual(result.output, call.output, call.name);
      assert.equal(result.tail, call.tail, call.name);
      assert.equal(result.numbered, true, call.name);
      assert.equal(result.stoppedAgain, false, call.name);
    }
  });

  it("shows output as it arrives, before the command ends", async () => {
    await input().fill(
      "echo first; while [ ! -e go ]; do sleep 0.05; done; echo second",
    );
    await input().press("Enter");
    await body().getByText("first", { exact: true }).waitFor();
    assert.equal(await body().getByText("second", { exact: true }).count(), 0);
    await page.getByTestId("terminal-stop").waitFor();
    // The input keeps its focus while the command runs.
    assert.equal(
      await input().evaluate((field) => field === document.activeElement),
      true,
    );
    writeFileSync(join(project.path, "go"), "");
    await body().getByText("second", { exact: true }).waitFor();
    await page
      .getByTestId("terminal-summary")
      .last()
      .getByText(/^код 0 · \d+мс$/)
      .waitFor();
  });

  it("stops a command that never ends, with nothing left running", async () => {
    await input().fill(`${endless} & ${endless}; echo never`);
    await input().press("Enter");
    await until(() => running(endless), "the command to start");
    await page.getByTestId("terminal-stop").click();
    await page
      .getByTestId("terminal-summary")
      .last()
      .getByText(/^остановлена · код 130 · /)
      .waitFor();
    await until(() => !running(endless), "every sleep to end", 5_000);
    assert.equal(await body().getByText("never", { exact: true }).count(), 0);
  });

  it("keeps the history and a running command across a reload", async () => {
    await input().fill(`echo alive; ${survivor}`);
    await input().press("Enter");
    await body().getByText("alive", { exact: true }).waitFor();

    await page.reload();
    await openIde();
    // The command still runs and shows what it printed before the reload.
    await body().getByText("alive", { exact: true }).waitFor();
    await input().press("ArrowUp");
    assert.equal(await input().inputValue(), `echo alive; ${survivor}`);
    await input().press("ArrowUp");
    assert.equal(
      await input().inputValue(),
      `${endless} & ${endless}; echo never`,
    );
    await input().press("ArrowDown");
    await input().press("ArrowDown");
    assert.equal(await input().inputValue(), "");

    await page.getByTestId("terminal-stop").click();
    await page
      .getByTestId("terminal-summary")
      .last()
      .getByText(/^остановлена · /)
      .waitFor();
    await until(() => !running(survivor), "the survivor to end", 5_000);
  });
});
