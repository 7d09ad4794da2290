import { describe, expect, it } from "vitest";

import {
  buildAttachedContext,
  estimateTokens,
  fenceFor,
  readAttachmentBudget,
  repositoryMapText,
  type AttachmentRead,
} from "./attachedContext";
import { readAttachment } from "./attachedReads";
import { buildSystemPrompt } from "./systemPrompt";

const HEADER = "Прикреплённые файлы (содержимое с диска на момент запроса):";
const MAP_HEADER =
  "Файлы проекта (только пути, служебные папки пропущены; содержимое можно попросить по имени):";

describe("the attached files in the prompt", () => {
  it("sends every file whole, in attachment order, fenced with its language and path", () => {
    const reads: AttachmentRead[] = [
      { path: "src/z.ts", text: "export const z = 1;\n" },
      { path: "README.md", text: "# Hi" },
      { path: "Dockerfile", text: "" },
    ];
    const context = buildAttachedContext(reads, null, 100);
    expect(context.text).toBe(
      [
        HEADER,
        "```ts:src/z.ts",
        "export const z = 1;",
        "```",
        "```markdown:README.md",
        "# Hi",
        "```",
        "```text:Dockerfile",
        "```",
      ].join("\n"),
    );
    expect(context.budgetUsed).toBe(24);
    expect(context.files.map((file) => [file.path, file.sent, file.cut])).toEqual([
      ["src/z.ts", 20, false],
      ["README.md", 4, false],
      ["Dockerfile", 0, false],
    ]);
  });

  it("shares the budget in order: whole at exactly the limit, cut one over, then names the rest", () => {
    type Row = {
      budget: number;
      texts: string[];
      sent: number[];
      cut: boolean[];
      omitted: string[];
    };
    const rows: Row[] = [
      // Exactly the limit: both whole, nothing cut.
      { budget: 10, texts: ["aaaa", "bbbbbb"], sent: [4, 6], cut: [false, false], omitted: [] },
      // One over: the second loses its last character.
      { budget: 10, texts: ["aaaa", "bbbbbbb"], sent: [4, 6], cut: [false, true], omitted: [] },
      // The first takes it all; the second is named instead.
      { budget: 4, texts: ["aaaa", "b"], sent: [4, 0], cut: [false, false], omitted: ["f1.txt"] },
      { budget: 3, texts: ["aaaa", "b"], sent: [3, 0], cut: [true, false], omitted: ["f1.txt"] },
    ];
    for (const row of rows) {
      const reads = row.texts.map((text, index) => ({ path: `f${index}.txt`, text }));
      const context = buildAttachedContext(reads, null, row.budget);
      const label = JSON.stringify(row);
      expect(
        context.files.map((file) => file.sent),
        label,
      ).toEqual(row.sent);
      expect(
        context.files.map((file) => file.cut),
        label,
      ).toEqual(row.cut);
      expect(
        context.files.filter((file) => file.unreadable === "budget").map((file) => file.path),
        label,
      ).toEqual(row.omitted);
      expect(context.budgetUsed, label).toBe(row.sent.reduce((a, b) => a + b, 0));
    }
  });

  it("ends a cut file with a line saying so, and names a file left out by the budget", () => {
    const context = buildAttachedContext(
      [
        { path: "a.py", text: "12345678901" },
        { path: "b.py", text: "x" },
      ],
      null,
      10,
    );
    expect(context.text).toBe(
      [
        HEADER,
        "```python:a.py",
        "1234567890",
        "[… файл обрезан: показано 10 из 11 символов, бюджет вложений 10 символов исчерпан]",
        "```",
        "Файл b.py не включён: бюджет вложений исчерпан.",
      ].join("\n"),
    );
  });

  it("never cuts between the halves of a surrogate pair", () => {
    const context = buildAttachedContext([{ path: "e.txt", text: "ab😀c" }], null, 3);
    expect(context.files[0]?.sent).toBe(2);
    expect(context.text).toContain("```txt:e.txt\nab\n[… файл обрезан");
  });

  it("names unreadable files with the reason and spends no budget on them", () => {
    const reads: AttachmentRead[] = [
      { path: "gone.ts", unreadable: "missing" },
      { path: "logo.png", unreadable: "binary" },
      { path: "big.log", unreadable: "tooLarge" },
      { path: "link.txt", unreadable: "outside" },
      { path: "odd.txt", unreadable: "failed", detail: "Ошибка чтения файла: Input/output error" },
      { path: "ok.ts", text: "1234" },
    ];
    const context = buildAttachedContext(reads, null, 4);
    expect(context.text.split("\n").slice(1, 6)).toEqual([
      "Файл gone.ts не прочитан: файл не найден.",
      "Файл logo.png не прочитан: файл не текстовый (двоичный или не в UTF-8).",
      "Файл big.log не прочитан: файл больше 2 МБ.",
      "Файл link.txt не прочитан: путь вне папки проекта.",
      "Файл odd.txt не прочитан: ошибка чтения (Ошибка чтения файла: Input/output error).",
    ]);
    expect(context.files.at(-1)).toEqual({ path: "ok.ts", sent: 4, size: 4, cut: false });
  });

  it("opens a longer fence when the file holds backticks", () => {
    expect(fenceFor("no ticks")).toBe("```");
    expect(fenceFor("```ts\nx\n```")).toBe("````");
    expect(fenceFor("a ````` b")).toBe("``````");
    const context = buildAttachedContext([{ path: "doc.md", text: "```\ncode\n```\n" }], null, 100);
    expect(context.text).toBe(`${HEADER}\n\`\`\`\`markdown:doc.md\n\`\`\`\ncode\n\`\`\`\n\`\`\`\``);
  });

  it("is empty with nothing attached and no map", () => {
    expect(buildAttachedContext([], null, 100)).toEqual({ text: "", files: [], budgetUsed: 0 });
  });
});

describe("the repository map", () => {
  const paths = (count: number) => Array.from({ length: count }, (_, index) => `f${index}.ts`);

  it("lists 2000 paths whole and says how many it left out past them", () => {
    const cases = [
      { total: 1999, lines: 1999, last: "f1998.ts" },
      { total: 2000, lines: 2000, last: "f1999.ts" },
      { total: 2001, lines: 2001, last: "… и ещё 1 файлов не показано" },
      { total: 150_000, lines: 2001, last: "… и ещё 148000 файлов не показано" },
    ];
    for (const { total, lines, last } of cases) {
      // The core sends at most 2000 paths and the total.
      const text = repositoryMapText({ paths: paths(Math.min(total, 2000)), total });
      const body = text.split("\n").slice(1);
      expect(body.length, String(total)).toBe(lines);
      expect(body.at(-1), String(total)).toBe(last);
    }
  });

  it("follows the attached files in the prompt, after the open file", () => {
    const context = buildAttachedContext(
      [{ path: "a.ts", text: "x" }],
      { paths: ["a.ts", "b/c.ts"], total: 2 },
      10,
    );
    expect(context.text).toBe(`${HEADER}\n\`\`\`ts:a.ts\nx\n\`\`\`\n${MAP_HEADER}\na.ts\nb/c.ts`);
    const prompt = buildSystemPrompt({
      project: { name: "p", path: "/p", stack: "" },
      git: null,
      openFile: { relPath: "open.ts", text: "open" },
      freedom: "ask",
      attached: context.text,
    });
    const open = prompt.indexOf("Текущий открытый файл в IDE: open.ts");
    const attached = prompt.indexOf(HEADER);
    const map = prompt.indexOf(MAP_HEADER);
    const mode = prompt.indexOf("Режим С вопросами");
    expect(open).toBeGreaterThan(0);
    expect(open < attached && attached < map && map < mode).toBe(true);
  });
});

describe("reading an attachment", () => {
  const file = (extra: Partial<{ exists: boolean; content: string; lossy: boolean }>) => () =>
    Promise.resolve({ exists: true, content: "text", lossy: false, size: 4, ...extra });
  const failing = (text: string) => () => Promise.reject(text);

  it("turns each answer of the core into text or a reason", async () => {
    const cases = [
      { read: file({}), expected: { path: "a", text: "text" } },
      { read: file({ exists: false }), expected: { path: "a", unreadable: "missing" } },
      { read: file({ lossy: true }), expected: { path: "a", unreadable: "binary" } },
      {
        read: failing("Файл слишком большой (> 2 МБ) для встроенного редактора."),
        expected: { path: "a", unreadable: "tooLarge" },
      },
      {
        read: failing("Путь вне папки проекта: a"),
        expected: { path: "a", unreadable: "outside" },
      },
      {
        read: failing("Ошибка чтения файла: Is a directory"),
        expected: {
          path: "a",
          unreadable: "failed",
          detail: "Ошибка чтения файла: Is a directory",
        },
      },
    ];
    for (const { read, expected } of cases)
      expect(await readAttachment("a", "/p", read)).toEqual(expected);
    expect(await readAttachment("a", null, file({}))).toEqual({
      path: "a",
      unreadable: "noProject",
    });
  });
});

describe("the budget setting and the token estimate", () => {
  it("reads the stored budget within its range, else the default", () => {
    const cases: [string | null, number][] = [
      [null, 100_000],
      ["", 100_000],
      ["5000", 5000],
      [" 1000 ", 1000],
      ["999", 100_000],
      ["2000000", 2_000_000],
      ["2000001", 100_000],
      ["1e5", 100_000],
      ["-5", 100_000],
    ];
    for (const [stored, budget] of cases)
      expect(readAttachmentBudget(stored), String(stored)).toBe(budget);
  });

  it("estimates a token per four characters, rounded up", () => {
    expect([0, 1, 4, 5, 400_000].map(estimateTokens)).toEqual([0, 1, 1, 2, 100_000]);
  });
});
