// A serving studio told to stop while terminal commands run ends them all,
// even those that ignore SIGINT and SIGTERM, and exits within 3 s with no
// orphans left. (The window's close is tried in e2e/native.)
import assert from "node:assert/strict";
import { after, describe, it } from "node:test";

import { PRINTED_PIDS, RUNS, alive, printedPids, waitFor } from "../lib/stubbornRuns.js";
import { startServe, tempFolder } from "../lib/studio.js";

/** Trades the printed single-use address for a session secret, as the page does. */
async function sessionSecret(address) {
  const url = new URL(address);
  const response = await fetch(`${url.origin}/__zv/session`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ token: url.searchParams.get("token") }),
  });
  assert.equal(response.status, 200);
  return (await response.json()).secret;
}

async function invoke(origin, secret, name, args) {
  const response = await fetch(`${origin}/__zv/invoke`, {
    method: "POST",
    headers: { "Content-Type": "application/json", "X-Zelvorant-Session": secret },
    body: JSON.stringify({ name, args }),
  });
  const reply = await response.json();
  if (!reply.ok) throw new Error(`${name}: ${reply.error}`);
  return reply.value;
}

describe("serving studio shutdown with terminal commands running", () => {
  const project = tempFolder("zv-e2e-shutdown-");
  after(() => project.remove());

  for (const signal of ["SIGTERM", "SIGINT"]) {
    it(`ends every process group and exits within 3 s of ${signal}`, async () => {
      const studio = await startServe();
      try {
        const secret = await sessionSecret(studio.address);
        for (const command of Object.values(RUNS)) {
          await invoke(studio.origin, secret, "start_terminal_command", {
            root: project.path,
            command,
          });
        }
        const pids = await waitFor(
          async () => {
            const found = printedPids(
              await invoke(studio.origin, secret, "list_terminal_commands", {}),
            );
            return found.length >= PRINTED_PIDS ? found : null;
          },
          10000,
          "the runs to print their pids",
        );
        assert.ok(pids.every(alive), "every child runs before the signal");

        const exited = new Promise((resolve) => studio.child.on("exit", resolve));
        const signalledAt = Date.now();
        process.kill(studio.pid, signal);
        const limit = new Promise((_, reject) =>
          setTimeout(() => reject(new Error(`still running 3 s after ${signal}`)), 3000),
        );
        await Promise.race([exited, limit]);
        const took = Date.now() - signalledAt;
        assert.ok(took <= 3000, `exited after ${took} ms`);
        const left = pids.filter(alive);
        assert.deepEqual(left, [], `orphans left behind: ${left.join(", ")}`);
      } finally {
        await studio.stop();
      }
    });
  }
});
