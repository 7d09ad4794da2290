// Chromium's CPU profiler around a measurement, for finding where a figure's
// milliseconds go: `ZV_BENCH_CPU_PROFILE=<folder>` makes a bench write one
// `.cpuprofile` per phase there (open it in the browser's developer tools) and
// print the functions with the most self time and the most time inside them,
// each with its place in the packed (minified) script.
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";

/** The folder profiles go to, or null when no profile is asked for. */
export function cpuProfileFolder() {
  return process.env.ZV_BENCH_CPU_PROFILE || null;
}

/** Runs `work()` under the CPU profiler of `page`; answers its result and writes `<name>.cpuprofile`. */
export async function profileCpu(page, folder, name, work) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Profiler.enable");
  await cdp.send("Profiler.setSamplingInterval", { interval: 200 });
  await cdp.send("Profiler.start");
  let result;
  try {
    result = await work();
  } finally {
    const { profile } = await cdp.send("Profiler.stop");
    mkdirSync(folder, { recursive: true });
    writeFileSync(join(folder, `${name}.cpuprofile`), JSON.stringify(profile));
    console.log(`CPU profile ${name}:\n${selfTimeSummary(profile)}`);
    await cdp.detach();
  }
  return result;
}

/** The functions with the most self time, and with the most time inside them, in a CPU profile, in ms. */
export function selfTimeSummary(profile, count = 30) {
  const byNode = new Map(profile.nodes.map((node) => [node.id, node]));
  const parent = new Map();
  for (const node of profile.nodes)
    for (const child of node.children ?? []) parent.set(child, node.id);
  const keyOf = (node) => {
    const frame = node.callFrame;
    const file = frame.url.split("/").pop() || "";
    return `${frame.functionName || "(anonymous)"} ${file}:${frame.lineNumber + 1}:${frame.columnNumber + 1}`;
  };
  const self = new Map();
  const inside = new Map();
  const deltas = profile.timeDeltas;
  for (let index = 0; index < profile.samples.length; index++) {
    const ms = (deltas[index + 1] ?? 0) / 1000;
    let id = profile.samples[index];
    const key = keyOf(byNode.get(id));
    self.set(key, (self.get(key) ?? 0) + ms);
    const seen = new Set();
    for (; id !== undefined; id = parent.get(id))
      seen.add(keyOf(byNode.get(id)));
    for (const each of seen) inside.set(each, (inside.get(each) ?? 0) + ms);
  }
  const total = [...self.values()].reduce((sum, ms) => sum + ms, 0);
  const top = (map) =>
    [...map.entries()]
      .sort((a, b) => b[1] - a[1])
      .slice(0, count)
      .map(([key, ms]) => `  ${ms.toFixed(1).padStart(8)} ms  ${key}`);
  return [
    `  total ${total.toFixed(0)} ms; self time:`,
    ...top(self),
    "  time inside:",
    ...top(inside),
  ].join("\n");
}
