// Starts the studio's loopback transport and Debian's Chromium for the tests.
import { execFile, spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium } from "playwright-core";

export const buildDir = process.env.ZV_BUILD_DIR ?? join(import.meta.dirname, "..", "..", "build");
export const studioBinary = join(buildDir, "zelvorant-studio");

/** A fresh temporary folder, removed by the returned function. */
export function tempFolder(prefix) {
  const path = mkdtempSync(join(tmpdir(), prefix));
  return { path, remove: () => rmSync(path, { recursive: true, force: true }) };
}

/**
 * Runs `zelvorant-studio --serve` with its data in a temporary folder and
 * resolves once it printed the address to open. The address is single use:
 * the page trades its token for a session secret kept in the tab (a reload of
 * that tab goes on working); another tab needs `newAddress()`. `restart()`
 * ends it and starts it again on the same port and data, as a user restarting
 * the studio would, with a new printed address.
 */
export async function startServe(
  extraEnv = {},
  { port = 0, data = tempFolder("zv-e2e-data-") } = {},
) {
  const args = port ? ["--serve", "--port", String(port)] : ["--serve"];
  const env = {
    PATH: process.env.PATH,
    HOME: data.path,
    APPDATA: join(data.path, "roaming"),
    XDG_CONFIG_HOME: join(data.path, "config"),
    XDG_DATA_HOME: join(data.path, "share"),
    XDG_CACHE_HOME: join(data.path, "cache"),
    ...extraEnv,
  };
  const child = spawn(studioBinary, args, { env, stdio: ["ignore", "pipe", "pipe"] });
  let stdout = "";
  let stderr = "";
  child.stderr.on("data", (chunk) => (stderr += chunk));
  const address = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no address printed:\n${stderr}`)), 15000);
    child.stdout.on("data", (chunk) => {
      stdout += chunk;
      const match = /http:\/\/127\.0\.0\.1:\d+\/\?token=[0-9a-f]{64}/.exec(stdout);
      if (match) {
        clearTimeout(timer);
        resolve(match[0]);
      }
    });
    child.on("exit", (code) => reject(new Error(`studio exited with ${code}:\n${stderr}`)));
  });
  const end = async () => {
    if (child.exitCode === null) {
      const exited = new Promise((resolve) => child.on("exit", resolve));
      child.kill("SIGTERM");
      await exited;
    }
  };
  const stop = async () => {
    await end();
    data.remove();
  };
  const origin = new URL(address).origin;
  const restart = async () => {
    await end();
    return startServe(extraEnv, { port: Number(new URL(address).port), data });
  };
  // The printed address works once; another tab or browser asks the running
  // studio for its own, as a user would with `--serve --new-address`.
  const newAddress = () =>
    new Promise((resolve, reject) => {
      execFile(
        studioBinary,
        ["--serve", "--new-address"],
        { env, timeout: 10000 },
        (error, out, err) =>
          error ? reject(new Error(`--new-address failed: ${err}`)) : resolve(out.trim()),
      );
    });
  return {
    address,
    origin,
    dataDir: data.path,
    pid: child.pid,
    child,
    stop,
    restart,
    newAddress,
    stderr: () => stderr,
  };
}

/** Debian's Chromium, headless, with a fresh profile; never a downloaded browser. */
export async function launchBrowser() {
  const profile = tempFolder("zv-e2e-profile-");
  const context = await chromium.launchPersistentContext(profile.path, {
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
  return {
    context,
    close: async () => {
      await context.close();
      profile.remove();
    },
  };
}
