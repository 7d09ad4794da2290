// The real studio window (GTK + WebKitGTK) driven through WebKitWebDriver, for
// figures that must be taken in the web view users have. The studio runs with
// `--automation`, which lets the driver's session drive its one web view. Needs
// a display: run under `xvfb-run` (see bench/README.md).
import { spawn } from "node:child_process";
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { createServer } from "node:net";
import { join } from "node:path";

import { waitForBoot } from "./pageDriver.js";
import { alive } from "./stubbornRuns.js";
import { studioBinary, tempFolder } from "./studio.js";

// W3C WebDriver names keys by private-use code points.
const KEYS = {
  Enter: "\uE007",
  Escape: "\uE00C",
  Backspace: "\uE003",
  Tab: "\uE004",
  ArrowUp: "\uE013",
  ArrowDown: "\uE015",
  Control: "\uE009",
};

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function waitForDriver(base, driver) {
  const deadline = Date.now() + 15000;
  for (;;) {
    if (driver.exitCode !== null) throw new Error("WebKitWebDriver ended at start");
    try {
      const status = await fetch(`${base}/status`);
      if (status.ok) return;
    } catch {
      // Not listening yet.
    }
    if (Date.now() > deadline) throw new Error("WebKitWebDriver did not answer");
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

/** The pid of the process named `name…` that the WebDriver service started, or null. */
function childProcessPid(driverPid, childName) {
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const close = stat.lastIndexOf(")");
      const name = stat.slice(stat.indexOf("(") + 1, close);
      const parent = Number(stat.slice(close + 2).split(" ")[1]);
      if (parent === driverPid && name.startsWith(childName)) return Number(entry);
    } catch {
      // The process ended while the folder was read.
    }
  }
  return null;
}

/** Ends a process that outlived its driver: SIGTERM, and SIGKILL if it is still there after 5 s. */
async function endProcess(pid) {
  if (!alive(pid)) return;
  process.kill(pid, "SIGTERM");
  const deadline = Date.now() + 5000;
  while (alive(pid) && Date.now() < deadline) {
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  if (alive(pid)) process.kill(pid, "SIGKILL");
}

/**
 * A WebDriver session of WebKitWebDriver on `binary` (started with
 * `--automation` and `args`), its window sized `width` × `height`. Answers a
 * driver (see pageDriver.js) plus `navigate(url)` and `stop()`. `env` is all the
 * environment the driver and so the browser get, because the WebDriver service
 * starts the browser with its own environment; `childName` is the start of the
 * browser's process name, so that one its driver leaves running is ended too.
 */
async function startWindowSession({ binary, args, env, width, height, childName }) {
  const port = await freePort();
  const driverProcess = spawn("WebKitWebDriver", [`--port=${port}`], {
    env,
    stdio: ["ignore", "ignore", "pipe"],
  });
  let driverLog = "";
  driverProcess.stderr.on("data", (chunk) => (driverLog += chunk));
  const base = `http://127.0.0.1:${port}`;
  const call = async (method, path, body) => {
    const response = await fetch(base + path, {
      method,
      headers: { "Content-Type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const reply = await response.json();
    if (!response.ok) {
      throw new Error(`WebDriver ${path}: ${reply.value?.message ?? response.status}\n${driverLog}`);
    }
    return reply.value;
  };
  const stopDriver = () => {
    if (driverProcess.exitCode === null) driverProcess.kill("SIGTERM");
  };
  let sessionPath;
  try {
    await waitForDriver(base, driverProcess);
    const session = await call("POST", "/session", {
      capabilities: {
        alwaysMatch: {
          "webkitgtk:browserOptions": { binary, args: ["--automation", ...args] },
        },
      },
    });
    sessionPath = `/session/${session.sessionId}`;
    await call("POST", `${sessionPath}/timeouts`, { script: 300000 });
    await call("POST", `${sessionPath}/window/rect`, { width, height });
  } catch (error) {
    stopDriver();
    throw error;
  }

  const driver = {
    engine: "webkitgtk",
    async evaluate(fn, arg) {
      const script =
        "const done = arguments[arguments.length - 1];" +
        `Promise.resolve().then(() => (${fn.toString()})(arguments[0]))` +
        ".then((value) => done({ ok: true, value: value === undefined ? null : value }), " +
        "(error) => done({ ok: false, error: String((error && error.stack) || error) }));";
      const answer = await call("POST", `${sessionPath}/execute/async`, {
        script,
        args: [arg === undefined ? null : arg],
      });
      if (!answer.ok) throw new Error(answer.error);
      return answer.value;
    },
    async press(key) {
      const value = KEYS[key] ?? key;
      await call("POST", `${sessionPath}/actions`, {
        actions: [
          {
            type: "key",
            id: "keyboard",
            actions: [
              { type: "keyDown", value },
              { type: "keyUp", value },
            ],
          },
        ],
      });
    },
    async reload() {
      await call("POST", `${sessionPath}/refresh`, {});
    },
  };

  const navigate = (url) => call("POST", `${sessionPath}/url`, { url });
  const childPid = () => childProcessPid(driverProcess.pid, childName);
  const stop = async () => {
    // Found while the driver is still its parent: a driver that ends without
    // closing the window must not leave the browser running.
    const browserPid = childPid();
    try {
      await call("DELETE", sessionPath);
    } catch {
      // The window may be gone already.
    }
    // A driver that already ended fires no exit event to wait for.
    const ended =
      driverProcess.exitCode !== null || driverProcess.signalCode !== null
        ? Promise.resolve()
        : new Promise((resolve) => driverProcess.once("exit", resolve));
    stopDriver();
    await ended;
    if (browserPid !== null) await endProcess(browserPid);
  };
  return { driver, navigate, stop, childPid };
}

/** The display, and a home and XDG folders of its own in `home`, for a browser the driver starts. */
function windowEnv(home) {
  return {
    PATH: process.env.PATH,
    DISPLAY: process.env.DISPLAY,
    XAUTHORITY: process.env.XAUTHORITY ?? "",
    HOME: home,
    XDG_CONFIG_HOME: join(home, "config"),
    XDG_DATA_HOME: join(home, "share"),
    XDG_CACHE_HOME: join(home, "cache"),
    XDG_RUNTIME_DIR: home,
  };
}

function needDisplay() {
  if (!process.env.DISPLAY) {
    throw new Error("a WebKitGTK window needs a display: run this under xvfb-run");
  }
}

/**
 * Starts the studio's window with its data in a temporary folder and answers a
 * driver (see pageDriver.js) plus `stop()`. `env` reaches the studio, because
 * the WebDriver service starts it with its own environment.
 */
export async function startWindowStudio({ env = {}, args = [], width = 1600, height = 1000 } = {}) {
  needDisplay();
  const data = tempFolder("zv-webkit-data-");
  let session;
  try {
    session = await startWindowSession({
      binary: studioBinary,
      args,
      env: {
        ...windowEnv(data.path),
        APPDATA: join(data.path, "roaming"),
        ZELVORANT_NO_KEYRING: "1",
        ...env,
      },
      width,
      height,
      childName: "zelvorant-stud",
    });
  } catch (error) {
    data.remove();
    throw error;
  }
  // A reload is done when the interface booted again.
  const driver = {
    ...session.driver,
    async reload() {
      await session.driver.reload();
      await waitForBoot(driver);
    },
  };
  const stop = async () => {
    await session.stop();
    data.remove();
  };
  await waitForBoot(driver);
  return { driver, stop, dataDir: data.path, studioPid: session.childPid };
}

/** WebKitGTK's own small browser, installed with the library the studio's window uses. */
function miniBrowserBinary() {
  const found = readdirSync("/usr/lib")
    .map((entry) => join("/usr/lib", entry, "webkit2gtk-4.1", "MiniBrowser"))
    .find((binary) => existsSync(binary));
  if (!found) throw new Error("WebKitGTK's MiniBrowser was not found (package libwebkit2gtk-4.1-0)");
  return found;
}

/** Whether a compositor could draw with a GPU here: a DRI render node, as the studio checks. */
function machineHasGpu() {
  try {
    return readdirSync("/dev/dri").some((entry) => entry.startsWith("renderD"));
  } catch {
    return false;
  }
}

/**
 * A bare WebKitGTK window (the library's MiniBrowser) painting as the studio's
 * window paints on this machine: without a GPU the studio turns compositing
 * off, and so does this one. For floors: what the same engine costs a page
 * that is not the studio. Answers a driver plus `navigate(url)` and `stop()`.
 */
export async function startBareWindow({ width = 1600, height = 1000, gpu = machineHasGpu() } = {}) {
  needDisplay();
  const data = tempFolder("zv-webkit-bare-");
  try {
    const session = await startWindowSession({
      binary: miniBrowserBinary(),
      args: [],
      env: {
        ...windowEnv(data.path),
        ...(gpu ? {} : { WEBKIT_DISABLE_COMPOSITING_MODE: "1" }),
      },
      width,
      height,
      childName: "MiniBrowser",
    });
    return {
      ...session,
      stop: async () => {
        await session.stop();
        data.remove();
      },
    };
  } catch (error) {
    data.remove();
    throw error;
  }
}
