// Cost of turning a long reply into what the message view draws: splitting it
// into segments, then classifying every text line and colouring every code
// line. A streaming reply goes through this on every fragment, so the figures
// per size should grow in step with the size (linear cost).
import { bench, describe } from "vitest";

import { formatLine } from "./formattedLine";
import { highlightLine } from "./highlightLine";
import { splitReplySegments } from "./replySegments";

const TEXT = [
  "## Разбор модуля",
  "- пункт с **жирным** словом и `кодом`",
  "Обычный абзац с пояснением, зачем нужна правка, и ссылкой на `src/app.ts`.",
  "",
];
const CODE: Record<string, string[]> = {
  ts: [
    "export async function load(path: string): Promise<Config> {",
    '  const text = await readFile(path, "utf8"); // why: one read',
    "  return JSON.parse(text) as Config;",
    "}",
  ],
  python: [
    "# comment line",
    "def run(self, items):",
    "    return [x * 2 for x in items if x > 0.5]",
    "",
  ],
  css: ["#main .box {", "  margin: 1.5rem 12px;", "  transition: all 200ms ease;", "}"],
  json: ['  "name": "zelvorant",', '  "version": 3,', '  "private": true,', '  "files": null'],
};

/** A reply of about `lines` lines: text stretches and fenced blocks of 40 lines, in turn. */
function reply(lines: number): string {
  const parts: string[] = [];
  const languages = Object.keys(CODE);
  let count = 0;
  for (let block = 0; count < lines; block++) {
    for (let i = 0; i < 10; i++) parts.push(TEXT[i % TEXT.length] ?? "");
    const lang = languages[block % languages.length] ?? "ts";
    parts.push(`\`\`\`${lang}:src/file${block}.${lang}`);
    const body = CODE[lang] ?? [];
    for (let i = 0; i < 40; i++) parts.push(body[i % body.length] ?? "");
    parts.push("```");
    count += 52;
  }
  return parts.join("\n");
}

function render(text: string): number {
  let pieces = 0;
  for (const segment of splitReplySegments(text)) {
    const lines = segment.kind === "code" ? segment.code : segment.text;
    for (const line of lines.split("\n")) {
      pieces +=
        segment.kind === "code"
          ? highlightLine(line, segment.lang).length
          : formatLine(line).kind.length;
    }
  }
  return pieces;
}

const SIZES = [1000, 4000, 16000];

describe("reply rendering work", () => {
  for (const size of SIZES) {
    const text = reply(size);
    bench(`split ${size} lines`, () => {
      splitReplySegments(text);
    });
    bench(`split + format + colour ${size} lines`, () => {
      render(text);
    });
  }
});
