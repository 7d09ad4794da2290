import { describe, expect, it } from "vitest";

import { formatLine, inlineSpans, type FormattedLine, type InlineSpan } from "./formattedLine";

const plain = (text: string): InlineSpan => ({ kind: "text", text });

describe("formatLine", () => {
  it.each<[string, FormattedLine]>([
    ["### Шаг", { kind: "small-heading", spans: [plain("Шаг")] }],
    ["  ## Итог  ", { kind: "heading", spans: [plain("Итог")] }],
    ["- пункт", { kind: "bullet", spans: [plain("пункт")] }],
    ["* пункт", { kind: "bullet", spans: [plain("пункт")] }],
    ["   ", { kind: "gap" }],
    ["", { kind: "gap" }],
    // Only the listed constructs are recognised; everything else is a paragraph as written.
    ["# Заголовок", { kind: "paragraph", spans: [plain("# Заголовок")] }],
    ["#### Глубже", { kind: "paragraph", spans: [plain("#### Глубже")] }],
    ["1. Первый", { kind: "paragraph", spans: [plain("1. Первый")] }],
    ["-без пробела", { kind: "paragraph", spans: [plain("-без пробела")] }],
    ["| a | b |", { kind: "paragraph", spans: [plain("| a | b |")] }],
    ["  отступ  и  пробелы", { kind: "paragraph", spans: [plain("  отступ  и  пробелы")] }],
  ])("%j", (line, expected) => {
    expect(formatLine(line)).toEqual(expected);
  });
});

describe("inlineSpans", () => {
  it.each<[string, InlineSpan[]]>([
    [
      "сделай **это** через `npm test`",
      [
        plain("сделай "),
        { kind: "bold", text: "это" },
        plain(" через "),
        { kind: "code", text: "npm test" },
      ],
    ],
    ["a ** b", [plain("a ** b")]],
    ["**открыто и `код`", [plain("**открыто и "), { kind: "code", text: "код" }]],
    ["`` пусто", [plain("`` пусто")]],
    ["**a*b**", [plain("**a*b**")]],
    ["`**не жирный**`", [{ kind: "code", text: "**не жирный**" }]],
  ])("%j", (line, expected) => {
    expect(inlineSpans(line)).toEqual(expected);
  });
});
