// A streaming reply draws again only the block its new fragment lands in:
// every text line goes through formatLine and every code line through
// highlightLine when drawn, so counting those calls counts the lines drawn.
import { act, cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { FormattedText } from "./FormattedText";
import { eagerBlocksOf, lineBlocks, type ReplySegment } from "./replySegments";

const drawn = vi.hoisted(() => ({ text: 0, code: 0 }));

vi.mock("./formattedLine", async (original) => {
  const real = await original<typeof import("./formattedLine")>();
  return {
    ...real,
    formatLine: (line: string) => {
      drawn.text += 1;
      return real.formatLine(line);
    },
  };
});
vi.mock("./highlightLine", async (original) => {
  const real = await original<typeof import("./highlightLine")>();
  return {
    ...real,
    highlightLine: (line: string, language: string) => {
      drawn.code += 1;
      return real.highlightLine(line, language);
    },
  };
});

beforeEach(() => {
  drawn.text = 0;
  drawn.code = 0;
});
afterEach(cleanup);

const numbered = (count: number, word: string) =>
  Array.from({ length: count }, (_, index) => `${word} ${index + 1}`).join("\n");

function streamed(first: string) {
  const view = render(<FormattedText text={first} streaming={true} />);
  return (next: string, streaming = true) => {
    drawn.text = 0;
    drawn.code = 0;
    view.rerender(<FormattedText text={next} streaming={streaming} />);
    return { ...drawn };
  };
}

describe("lineBlocks", () => {
  it.each<[number, number[]]>([
    [0, []],
    [1, [1]],
    [40, [40]],
    [41, [40, 1]],
    [81, [40, 40, 1]],
  ])("splits %i lines into full blocks of 40 and a last one", (count, sizes) => {
    const lines = Array.from({ length: count }, (_, index) => String(index));
    const blocks = lineBlocks(lines);
    expect(blocks.map((block) => block.lines.length)).toEqual(sizes);
    expect(blocks.map((block) => block.start)).toEqual(sizes.map((_, index) => index * 40));
    expect(blocks.flatMap((block) => block.lines)).toEqual(lines);
  });
});

describe("a streaming reply draws again only its last block", () => {
  it("in a long text: a fragment on the last line draws that line alone", () => {
    const next = streamed(numbered(200, "строка"));
    expect(next(`${numbered(200, "строка")} и ещё`)).toEqual({ text: 1, code: 0 });
    // A new line opens a sixth block; the caret leaves the fifth's last line,
    // which is drawn once more, beside the new line.
    expect(next(`${numbered(200, "строка")} и ещё\nновая`)).toEqual({ text: 2, code: 0 });
    // More of that line: only that line.
    expect(next(`${numbered(200, "строка")} и ещё\nновая строка`)).toEqual({ text: 1, code: 0 });
  });

  it("in a long open code block: only the line that grew is coloured again", () => {
    const head = `Код:\n\`\`\`ts\n${numbered(120, "let x =")}`;
    const next = streamed(head);
    expect(next(`${head};`)).toEqual({ text: 0, code: 1 });
    // The block closes and text follows: the caret leaves the code, whose
    // lines stay as they were; the new text is drawn.
    const closed = `${head};\n\`\`\`\nГотово`;
    expect(next(closed)).toEqual({ text: 2, code: 0 });
    // The finished reply drops the caret: only the line that had it is drawn.
    expect(next(closed, false)).toEqual({ text: 1, code: 0 });
  });

  it("shows every line once, with its own number, across blocks", () => {
    const view = render(
      <FormattedText text={`\`\`\`ts\n${numbered(81, "let x =")}\n\`\`\``} streaming={false} />,
    );
    const numbers = [...view.container.querySelectorAll(".zv-code__number")].map(
      (cell) => cell.textContent,
    );
    expect(numbers).toEqual(Array.from({ length: 81 }, (_, index) => String(index + 1)));
    expect(view.container.querySelectorAll(".zv-block")).toHaveLength(3);
  });
});

describe("blocks far from the viewport", () => {
  const text = (lines: number): ReplySegment => ({ kind: "text", text: numbered(lines, "x") });
  const code = (lines: number): ReplySegment => ({
    kind: "code",
    lang: "ts",
    file: null,
    code: numbered(lines, "y"),
    open: false,
  });

  it.each<[string, ReplySegment[], number[]]>([
    ["one long text", [text(200)], [3]],
    ["a code block of two blocks, then a line", [code(41), text(1)], [2, 1]],
    ["a long text, then a short block", [text(200), code(10)], [2, 1]],
    ["many short segments", [text(1), code(1), text(1), code(1)], [0, 1, 1, 1]],
    ["nothing", [], []],
  ])("the reply's last three blocks are drawn at once: %s", (_, segments, eager) => {
    expect(eagerBlocksOf(segments)).toEqual(eager);
  });

  it("wait as boxes of their estimated height until they come near the viewport", () => {
    const observed: { target: Element; notify: () => void }[] = [];
    class FakeObserver {
      constructor(private readonly callback: IntersectionObserverCallback) {}
      observe(target: Element) {
        observed.push({
          target,
          notify: () => {
            this.callback(
              [{ isIntersecting: true, target } as IntersectionObserverEntry],
              this as unknown as IntersectionObserver,
            );
          },
        });
      }
      disconnect() {}
    }
    vi.stubGlobal("IntersectionObserver", FakeObserver);
    try {
      const view = render(<FormattedText text={numbered(200, "строка")} streaming={false} />);
      const waiting = () => [...view.container.querySelectorAll<HTMLElement>("[data-drawn=later]")];
      expect(waiting().map((box) => box.style.height)).toEqual(["960px", "960px"]);
      expect(drawn.text).toBe(120);
      expect(view.container.textContent).not.toContain("строка 1\n");
      expect(view.container.textContent).toContain("строка 200");

      drawn.text = 0;
      act(() => {
        observed.find((entry) => entry.target === waiting()[0])?.notify();
      });
      expect(waiting()).toHaveLength(1);
      expect(drawn.text).toBe(40);
      expect(view.container.textContent).toContain("строка 40");
      expect(view.container.textContent).not.toContain("строка 41");
    } finally {
      vi.unstubAllGlobals();
    }
  });
});
