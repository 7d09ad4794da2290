// Cost of the line diff of a change card, which runs on every render: the
// largest exact comparison (400 × 400 lines, the whole table filled) and files
// far beyond it, which are compared by position in linear time.
import { bench, describe } from "vitest";
import { lineDiff } from "./lineDiff";

function sourceLines(count: number): string[] {
  return Array.from(
    { length: count },
    (_, at) => `  const value${at} = compute(${at}, "строка ${at}"); // line ${at}`,
  );
}

/** Every seventh line edited, every 23rd removed, one new line every 31. */
function scattered(lines: readonly string[]): string[] {
  const result: string[] = [];
  lines.forEach((line, at) => {
    if (at % 31 === 0) result.push(`  inserted(${at});`);
    if (at % 23 === 0) return;
    result.push(at % 7 === 0 ? `${line} // edited` : line);
  });
  return result;
}

const options = { iterations: 200, time: 0, warmupIterations: 20 };

describe("exact diff, 400 × 400 lines", () => {
  const before = sourceLines(400);
  // Exactly 400 lines after the edits too: the largest table the exact path fills.
  const after = scattered(before).slice(0, 400);
  while (after.length < 400) after.push(`  appended(${after.length});`);
  const afterExact = after.join("\n");
  const beforeText = before.join("\n");
  bench(
    "scattered changes",
    () => {
      lineDiff(beforeText, afterExact);
    },
    options,
  );
  bench(
    "equal texts",
    () => {
      lineDiff(beforeText, beforeText);
    },
    options,
  );
});

describe("positional diff, 5000-line files", () => {
  const before = sourceLines(5000);
  const beforeText = before.join("\n");
  const oneChanged = before.map((line, at) => (at === 2500 ? `${line} // edited` : line));
  const scatteredText = scattered(before).join("\n");
  const oneChangedText = oneChanged.join("\n");
  const shiftedText = ["// header", ...before].join("\n");
  bench(
    "one line changed",
    () => {
      lineDiff(beforeText, oneChangedText);
    },
    options,
  );
  bench(
    "one line inserted at the top",
    () => {
      lineDiff(beforeText, shiftedText);
    },
    options,
  );
  bench(
    "scattered changes",
    () => {
      lineDiff(beforeText, scatteredText);
    },
    options,
  );
});
