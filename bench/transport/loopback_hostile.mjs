// Measures the loopback transport against hostile and slow local clients,
// side by side with the studio at rest: peak resident memory for oversized
// requests, page and command latency under slow and idle connections, and the
// time from SIGTERM to exit with a terminal command running. Loopback only,
// bounded in count and time.
//
//   node bench/transport/loopback_hostile.mjs [build-dir] [memory,latency,shutdown]
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { connect } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";

const buildDir = process.argv[2] ?? join(import.meta.dirname, "..", "..", "build");
const binary = join(buildDir, "zelvorant-studio");
const MiB = 1024 * 1024;

function statusOf(pid) {
  const text = readFileSync(`/proc/${pid}/status`, "utf8");
  const field = (name) => Number(new RegExp(`${name}:\\s+(\\d+) kB`).exec(text)[1]) / 1024;
  return { rss: field("VmRSS"), peak: field("VmHWM") };
}

async function startStudio() {
  const data = mkdtempSync(join(tmpdir(), "zv-bench-transport-"));
  const child = spawn(binary, ["--serve"], {
    env: { PATH: process.env.PATH, HOME: data, APPDATA: join(data, "roaming") },
    stdio: ["ignore", "pipe", "inherit"],
  });
  let out = "";
  const address = await new Promise((resolve, reject) => {
    child.stdout.on("data", (chunk) => {
      out += chunk;
      const match = /http:\/\/127\.0\.0\.1:\d+\/\?token=[0-9a-f]{64}/.exec(out);
      if (match) resolve(match[0]);
    });
    child.on("exit", (code) => reject(new Error(`studio exited with ${code}`)));
  });
  const url = new URL(address);
  const port = Number(url.port);
  const host = `127.0.0.1:${port}`;
  const exchange = await fetch(`http://${host}/__zv/session`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ token: url.searchParams.get("token") }),
  });
  const { secret } = await exchange.json();
  await new Promise((r) => setTimeout(r, 500));
  const rest = statusOf(child.pid);
  const stop = async () => {
    if (child.exitCode === null) {
      const exited = new Promise((resolve) => child.on("exit", resolve));
      child.kill("SIGTERM");
      await exited;
    }
    rmSync(data, { recursive: true, force: true });
  };
  return { child, port, host, secret, rest, data, stop };
}

// Writes `total` bytes after `head` until done or the server closes.
function pour(port, head, total, chunkOf = (n) => Buffer.alloc(n, 0x61)) {
  return new Promise((resolve) => {
    const socket = connect(port, "127.0.0.1");
    let sent = 0;
    let answer = "";
    const chunk = chunkOf(MiB);
    socket.on("data", (data) => (answer += data.toString("latin1")));
    const finish = () => {
      socket.destroy();
      resolve({ sent, answer: answer.split("\r\n")[0] });
    };
    socket.on("error", finish);
    socket.on("close", finish);
    socket.on("connect", () => {
      socket.write(head);
      const more = () => {
        while (sent < total) {
          sent += chunk.length;
          if (!socket.write(chunk)) return socket.once("drain", more);
        }
        socket.end();
      };
      more();
    });
  });
}

async function memoryCase(name, attack) {
  const studio = await startStudio();
  const outcome = await attack(studio);
  await new Promise((r) => setTimeout(r, 300));
  const after = statusOf(studio.child.pid);
  await studio.stop();
  return {
    case: name,
    restMiB: studio.rest.rss.toFixed(1),
    peakMiB: after.peak.toFixed(1),
    aboveRestMiB: (after.peak - studio.rest.rss).toFixed(1),
    bytesSentMiB: (outcome.sent / MiB).toFixed(0),
    answer: outcome.answer || "(closed)",
  };
}

function timeRequest(port, request) {
  return new Promise((resolve, reject) => {
    const started = process.hrtime.bigint();
    const socket = connect(port, "127.0.0.1", () => socket.write(request));
    let answer = "";
    socket.on("data", (data) => {
      answer += data;
      if (answer.includes("\r\n\r\n")) {
        const ms = Number(process.hrtime.bigint() - started) / 1e6;
        socket.destroy();
        resolve({ ms, status: answer.slice(9, 12) });
      }
    });
    socket.on("error", reject);
    setTimeout(() => reject(new Error("no answer in 10 s")), 10000);
  });
}

async function latency(studio) {
  const page = `GET / HTTP/1.1\r\nHost: ${studio.host}\r\nConnection: close\r\n\r\n`;
  const body = JSON.stringify({ name: "get_system_info", args: {} });
  const command =
    `POST /__zv/invoke HTTP/1.1\r\nHost: ${studio.host}\r\nX-Zelvorant-Session: ${studio.secret}\r\n` +
    `Content-Type: application/json\r\nContent-Length: ${body.length}\r\nConnection: close\r\n\r\n${body}`;
  const worst = { page: 0, command: 0 };
  for (let i = 0; i < 20; ++i) {
    worst.page = Math.max(worst.page, (await timeRequest(studio.port, page)).ms);
    worst.command = Math.max(worst.command, (await timeRequest(studio.port, command)).ms);
  }
  return worst;
}

async function latencyCase() {
  const studio = await startStudio();
  const atRest = await latency(studio);
  const sockets = [];
  const open = () =>
    new Promise((resolve) => {
      const socket = connect(studio.port, "127.0.0.1", () => resolve(socket));
      socket.on("error", () => {});
      sockets.push(socket);
    });
  for (let i = 0; i < 1000; ++i) await open();
  const slow = [];
  for (let i = 0; i < 30; ++i) {
    const socket = await open();
    socket.write("GET / HTTP/1.1\r\nX-Slow: ");
    slow.push(socket);
  }
  // One byte every 3 s on each slow connection, staggered.
  const drip = setInterval(() => slow[Math.floor(Math.random() * slow.length)].write("a"), 100);
  const loaded = await latency(studio);
  clearInterval(drip);
  const rss = statusOf(studio.child.pid);
  for (const socket of sockets) socket.destroy();
  await studio.stop();
  return {
    atRest,
    loaded,
    rssUnderLoadMiB: rss.rss.toFixed(1),
    restMiB: studio.rest.rss.toFixed(1),
  };
}

async function shutdownCase() {
  const studio = await startStudio();
  const marker = `zv-bench-shutdown-${process.pid}`;
  const body = JSON.stringify({
    name: "run_terminal_command",
    args: { root: studio.data, command: `exec -a ${marker} sleep 100000` },
  });
  const socket = connect(studio.port, "127.0.0.1", () =>
    socket.write(
      `POST /__zv/invoke HTTP/1.1\r\nHost: ${studio.host}\r\nX-Zelvorant-Session: ${studio.secret}\r\n` +
        `Content-Type: application/json\r\nContent-Length: ${body.length}\r\n\r\n${body}`,
    ),
  );
  socket.on("error", () => {});
  const running = () => {
    try {
      return execFileSync("pgrep", ["-f", marker]).toString().trim() !== "";
    } catch {
      return false;
    }
  };
  for (let i = 0; i < 100 && !running(); ++i) await new Promise((r) => setTimeout(r, 50));
  const exited = new Promise((resolve) => studio.child.on("exit", (code) => resolve(code)));
  const started = process.hrtime.bigint();
  studio.child.kill("SIGTERM");
  const code = await exited;
  const ms = Number(process.hrtime.bigint() - started) / 1e6;
  const orphan = running();
  socket.destroy();
  await studio.stop();
  return { exitMs: ms.toFixed(0), exitCode: code, orphanLeft: orphan };
}

const only = process.argv[3]?.split(",");
const wanted = (name) => !only || only.includes(name);

if (wanted("memory")) {
  const results = [];
  results.push(await memoryCase("1 GiB request line", (s) => pour(s.port, "GET /", 1024 * MiB)));
  results.push(
    await memoryCase("refused POST, 500 MB body", (s) =>
      pour(
        s.port,
        `POST /__zv/invoke HTTP/1.1\r\nHost: ${s.host}\r\nContent-Type: application/json\r\n` +
          `Content-Length: 500000000\r\n\r\n`,
        500 * 1000 * 1000,
      ),
    ),
  );
  for (const withSecret of [false, true]) {
    results.push(
      await memoryCase(`300 MB chunked body, ${withSecret ? "with" : "without"} the secret`, (s) =>
        pour(
          s.port,
          `POST /__zv/invoke HTTP/1.1\r\nHost: ${s.host}\r\n` +
            (withSecret ? `X-Zelvorant-Session: ${s.secret}\r\n` : "") +
            `Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n`,
          300 * MiB,
          (n) =>
            Buffer.concat([
              Buffer.from(`${(n - 16).toString(16)}\r\n`),
              Buffer.alloc(n - 16, 0x61),
              Buffer.from("\r\n"),
            ]),
        ),
      ),
    );
  }
  console.table(results);
}
if (wanted("latency")) {
  console.log("latency, ms (worst of 20), at rest and with 1000 idle + 30 slow-drip connections:");
  console.log(JSON.stringify(await latencyCase()));
}
if (wanted("shutdown")) {
  console.log("SIGTERM with a terminal command running:");
  console.log(JSON.stringify(await shutdownCase()));
}
