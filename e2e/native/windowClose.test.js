// The real window: closing it the way a window manager does (WM_DELETE_WINDOW)
// while terminal commands run ends every process group, the stubborn ones
// too, and the studio exits within 3 s with no orphans. Runs under xvfb-run
// (scripts/test-e2e.sh).
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { join } from "node:path";
import { after, describe, it } from "node:test";

import { invokeInPage } from "../lib/pageDriver.js";
import { PRINTED_PIDS, RUNS, alive, printedPids, waitFor } from "../lib/stubbornRuns.js";
import { buildDir, tempFolder } from "../lib/studio.js";
import { startWindowStudio } from "../lib/webkitWindow.js";

describe("closing the studio window with terminal commands running", () => {
  const project = tempFolder("zv-native-close-");
  after(() => project.remove());

  it("ends every process group and exits within 3 s", async () => {
    const studio = await startWindowStudio();
    try {
      const { driver } = studio;
      for (const command of Object.values(RUNS)) {
        await invokeInPage(driver, "start_terminal_command", { root: project.path, command });
      }
      const pids = await waitFor(
        async () => {
          const found = printedPids(await invokeInPage(driver, "list_terminal_commands"));
          return found.length >= PRINTED_PIDS ? found : null;
        },
        10000,
        "the runs to print their pids",
      );
      const studioPid = studio.studioPid();
      assert.ok(studioPid, "the studio's process is found");
      assert.ok(pids.every(alive), "every child runs before the close");

      const closedAt = Date.now();
      execFileSync(join(buildDir, "tests", "platform", "zv_x11_close"), ["zelvorant-studio"]);
      await waitFor(() => !alive(studioPid), 3000, "the studio to exit after the close");
      const took = Date.now() - closedAt;
      assert.ok(took <= 3000, `exited after ${took} ms`);
      const left = pids.filter(alive);
      assert.deepEqual(left, [], `orphans left behind: ${left.join(", ")}`);
    } finally {
      await studio.stop();
    }
  });
});
