// Opens the diff-open benchmark page (ui/bench/diffOpen.html, built into
// ZV_BENCH_OUT) in Debian's Chromium through Playwright and in WebKitGTK
// under Xvfb (the engine of the studio's window, through its MiniBrowser),
// from a loopback server, and prints each browser's figures. See bench/README.md.
import { spawn } from "node:child_process";
import { readFile } from "node:fs/promises";
import { createServer } from "node:http";
import { extname, join, normalize } from "node:path";

import { launchBrowser } from "../../e2e/lib/studio.js";

const OUT = process.env.ZV_BENCH_OUT ?? "/tmp/zv-diff-open-bench";
const MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
const MARKER = "zv-diff-open ";
const TIMEOUT_MS = 300_000;
const TYPES = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".css": "text/css",
};

function serve() {
  const server = createServer(async (request, response) => {
    const path = normalize(
      new URL(request.url, "http://127.0.0.1").pathname,
    ).replace(/^\/+/, "");
    try {
      const body = await readFile(join(OUT, path || "diffOpen.html"));
      response.writeHead(200, {
        "content-type": TYPES[extname(path)] ?? "application/octet-stream",
      });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => resolve(server));
  });
}

async function inChromium(url) {
  const browser = await launchBrowser();
  try {
    const page = await browser.context.newPage();
    await page.setViewportSize({ width: 1280, height: 800 });
    const line = new Promise((resolve) => {
      page.on("console", (message) => {
        if (message.text().startsWith(MARKER)) resolve(message.text());
      });
    });
    await page.goto(url);
    return JSON.parse((await line).slice(MARKER.length));
  } finally {
    await browser.close();
  }
}

function inWebKitGtk(url) {
  return new Promise((resolve, reject) => {
    const child = spawn(
      "xvfb-run",
      [
        "-a",
        "-s",
        "-screen 0 1280x800x24",
        // Line-buffered, so that the console line arrives while the browser runs.
        "stdbuf",
        "-oL",
        MINIBROWSER,
        "--enable-write-console-messages-to-stdout=true",
        url,
      ],
      { detached: true, stdio: ["ignore", "pipe", "pipe"] },
    );
    const stop = () => {
      try {
        process.kill(-child.pid, "SIGTERM");
      } catch {
        // Already gone.
      }
    };
    const timer = setTimeout(() => {
      stop();
      reject(new Error("no figures from WebKitGTK"));
    }, TIMEOUT_MS);
    let text = "";
    // WebKitGTK writes console messages to its error stream.
    const onData = (chunk) => {
      text += chunk;
      const at = text.indexOf(MARKER);
      const end = at === -1 ? -1 : text.indexOf("}}}", at);
      if (end === -1) return;
      clearTimeout(timer);
      stop();
      // The console line may carry a "CONSOLE LOG" prefix; the figures are the JSON after the marker.
      resolve(JSON.parse(text.slice(at + MARKER.length, end + 3)));
    };
    child.stdout.on("data", onData);
    child.stderr.on("data", onData);
  });
}

const server = await serve();
const url = `http://127.0.0.1:${server.address().port}/diffOpen.html`;
try {
  for (const [name, measure] of [
    ["Chromium", inChromium],
    ["WebKitGTK", inWebKitGtk],
  ]) {
    const { figures } = await measure(url);
    const { small, large } = figures;
    console.log(
      `${name}: ${large.lines} lines ${large.median} ms (runs ${large.runs.join(", ")}); ` +
        `${small.lines} lines ${small.median} ms; ratio ${(large.median / small.median).toFixed(2)}x`,
    );
  }
} finally {
  server.close();
}
