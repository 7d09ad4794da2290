// The benchmark page for opening a large diff: renders the changes dialog's
// diff area with a generated diff, from the text's arrival to the second
// frame after (the rows are painted), and prints the figures to the console
// as one line starting with "zv-diff-open ". Built by
// bench/vite.diffOpen.config.mjs; see bench/README.md.
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";

import "../../theme/typefaces.css";
import "../../theme/palettes.css";
import { DiffText } from "./ChangesDialog";

const RUNS = 7;

/** A diff of one file whose lines all changed: `changed` removed and `changed` added. */
function generatedDiff(changed: number): string {
  const lines = ["diff --git a/big.txt b/big.txt", "index 1111111..2222222 100644"];
  lines.push("--- a/big.txt", "+++ b/big.txt", `@@ -1,${changed} +1,${changed} @@`);
  for (let i = 0; i < changed; i++) lines.push(`-old line ${i} of the file before the change`);
  for (let i = 0; i < changed; i++) lines.push(`+new line ${i} of the file after the change`);
  return `${lines.join("\n")}\n`;
}

const nextFrame = () =>
  new Promise<void>((resolve) => {
    requestAnimationFrame(() => {
      resolve();
    });
  });

async function openOnce(host: HTMLElement, text: string): Promise<number> {
  const root = createRoot(host);
  await nextFrame();
  const started = performance.now();
  flushSync(() => {
    root.render(
      <div style={{ display: "flex", width: 1024, height: 700 }}>
        <DiffText text={text} />
      </div>,
    );
  });
  await nextFrame();
  await nextFrame();
  const elapsed = performance.now() - started;
  root.unmount();
  return elapsed;
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] ?? 0;
}

async function run(): Promise<void> {
  const host = document.getElementById("root");
  if (!host) return;
  const figures: Record<string, { lines: number; runs: number[]; median: number }> = {};
  // The small diff is the baseline: the same work without the size.
  for (const [name, changed] of [
    ["small", 1_000],
    ["large", 100_000],
  ] as const) {
    const text = generatedDiff(changed);
    await openOnce(host, text); // Warm-up.
    const runs: number[] = [];
    for (let i = 0; i < RUNS; i++) runs.push(Math.round((await openOnce(host, text)) * 10) / 10);
    figures[name] = { lines: changed * 2, runs, median: median(runs) };
  }
  console.log(`zv-diff-open ${JSON.stringify({ userAgent: navigator.userAgent, figures })}`);
}

void run();
