// Cost of the line diff of a change card, which runs when the card's diff is
// shown: exact for any size, so the largest files are what matter.
import { bench, describe } from "vitest";
import { lineDiff } from "./lineDiff";

/** Source-like lines, each one different. */
function sourceLines(count: number): string[] {
  return Array.from(
    { length: count },
    (_, at) => `  const value${at} = compute(${at}, "строка ${at}"); // line ${at}`,
  );
}

/**
 * Lines drawn from a vocabulary of 40, as braces, blank lines and repeated
 * calls are in real code: every line occurs on both sides many times, so the
 * search cannot set any aside.
 */
function repetitiveLines(count: number): string[] {
  return Array.from({ length: count }, (_, at) => `  step(${(at * 17) % 40});`);
}

/** Every 50th line edited, every 70th removed, one new line every 90: 240 changes in 5000 lines. */
function scattered(lines: readonly string[]): string[] {
  const result: string[] = [];
  lines.forEach((line, at) => {
    if (at % 90 === 45) result.push(`  inserted(${at});`);
    if (at % 70 === 35) return;
    result.push(at % 50 === 25 ? `${line} // edited` : line);
  });
  return result;
}

/** Every 50th line replaced by another line of the same vocabulary, every 70th removed. */
function scatteredWithin(lines: readonly string[]): string[] {
  const result: string[] = [];
  lines.forEach((line, at) => {
    if (at % 70 === 35) return;
    result.push(at % 50 === 25 ? `  step(${(at * 3) % 40});` : line);
  });
  return result;
}

const options = { iterations: 50, time: 0, warmupIterations: 5 };

describe("5000 × 5000 lines", () => {
  const distinct = sourceLines(5000);
  const distinctText = distinct.join("\n");
  const distinctScattered = scattered(distinct).join("\n");
  const repeated = repetitiveLines(5000);
  const repeatedText = repeated.join("\n");
  const repeatedScattered = scatteredWithin(repeated).join("\n");
  bench(
    "scattered changes, distinct lines",
    () => {
      lineDiff(distinctText, distinctScattered);
    },
    options,
  );
  bench(
    "scattered changes, 40 repeated lines",
    () => {
      lineDiff(repeatedText, repeatedScattered);
    },
    options,
  );
  bench(
    "equal texts",
    () => {
      lineDiff(distinctText, distinctText);
    },
    options,
  );
});

describe("500 lines", () => {
  const before = sourceLines(500);
  const beforeText = before.join("\n");
  const shiftedText = ["// header", ...before].join("\n");
  bench(
    "one line inserted at the top",
    () => {
      lineDiff(beforeText, shiftedText);
    },
    options,
  );
});
