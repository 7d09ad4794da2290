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
    // Each block's numbers are one column, a number a line, beside as many lines.
    const columns = [...view.container.querySelectorAll(".zv-code__numbers")];
    const numbers = columns.flatMap((column) => column.textContent.split("\n").slice(0, -1));
    expect(numbers).toEqual(Array.from({ length: 81 }, (_, index) => String(index + 1)));
    const lines = [...view.container.querySelectorAll(".zv-code__line")].map(
      (line) => line.textContent,
    );
    expect(lines).toEqual(Array.from({ length: 81 }, (_, index) => `let x = ${index + 1}\n`));
    expect(columns.map((column) => column.textContent.split("\n").length)).toEqual([41, 41, 2]);
    expect(view.container.querySelectorAll(".zv-block")).toHaveLength(3);
  });
});

/**
 * An IntersectionObserver whose entries the test sends: each observed box
 * with the margin it was observed with, and how to tell it whether it is in range.
 */
function fakeObservers() {
  const observed: {
    target: Element;
    margin: string;
    live: boolean;
    notify: (isIntersecting: boolean) => void;
  }[] = [];
  class FakeObserver {
    private readonly entries: (typeof observed)[number][] = [];
    constructor(
      private readonly callback: IntersectionObserverCallback,
      private readonly options: IntersectionObserverInit = {},
    ) {}
    observe(target: Element) {
      const entry = {
        target,
        margin: this.options.rootMargin ?? "",
        live: true,
        notify: (isIntersecting: boolean) => {
          if (!entry.live) return;
          this.callback(
            [{ isIntersecting, target } as IntersectionObserverEntry],
            this as unknown as IntersectionObserver,
          );
        },
      };
      this.entries.push(entry);
      observed.push(entry);
    }
    disconnect() {
      for (const entry of this.entries) entry.live = false;
    }
  }
  vi.stubGlobal("IntersectionObserver", FakeObserver);
  /** The live observation of a box. */
  const of = (target: Element | undefined) =>
    observed.filter((entry) => entry.live && entry.target === target).at(-1);
  return { of };
}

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
    const observers = fakeObservers();
    try {
      const view = render(<FormattedText text={numbered(200, "строка")} streaming={false} />);
      const waiting = () => [...view.container.querySelectorAll<HTMLElement>("[data-drawn=later]")];
      expect(waiting().map((box) => box.style.height)).toEqual(["960px", "960px"]);
      expect(drawn.text).toBe(120);
      expect(view.container.textContent).not.toContain("строка 1строка 2");
      expect(view.container.textContent).toContain("строка 200");

      drawn.text = 0;
      act(() => {
        observers.of(waiting()[0])?.notify(true);
      });
      expect(waiting()).toHaveLength(1);
      expect(drawn.text).toBe(40);
      expect(view.container.textContent).toContain("строка 40");
      expect(view.container.textContent).not.toContain("строка 41");
    } finally {
      vi.unstubAllGlobals();
    }
  });

  it("give their drawing back 2500 px away, at the height they had, and draw again within 1500 px", () => {
    const observers = fakeObservers();
    const height = vi.spyOn(HTMLElement.prototype, "offsetHeight", "get").mockReturnValue(812);
    try {
      const view = render(<FormattedText text={numbered(200, "строка")} streaming={false} />);
      const first = view.container.querySelector<HTMLElement>(".zv-block") ?? undefined;
      expect(first?.dataset["drawn"]).toBe("later");
      expect(observers.of(first)?.margin).toBe("1500px 0px");
      act(() => {
        observers.of(first)?.notify(true);
      });
      expect(view.container.textContent).toContain("строка 1строка 2");
      // Drawn, it is watched at the wider margin; still in range, it stays.
      expect(observers.of(first)?.margin).toBe("2500px 0px");
      act(() => {
        observers.of(first)?.notify(true);
      });
      expect(first?.dataset["drawn"]).toBeUndefined();

      drawn.text = 0;
      act(() => {
        observers.of(first)?.notify(false);
      });
      expect(first?.dataset["drawn"]).toBe("later");
      expect(first?.style.height).toBe("812px");
      expect(view.container.textContent).not.toContain("строка 1строка 2");
      expect(drawn.text).toBe(0);

      act(() => {
        observers.of(first)?.notify(true);
      });
      expect(view.container.textContent).toContain("строка 1строка 2");
      expect(drawn.text).toBe(40);
      // The reply's last blocks are drawn for good: nothing watches them.
      const last = [...view.container.querySelectorAll<HTMLElement>(".zv-block")].at(-1);
      expect(observers.of(last)).toBeUndefined();
    } finally {
      height.mockRestore();
      vi.unstubAllGlobals();
    }
  });

  it("skip layout off screen at their drawn height once the reply is finished, not while it streams", () => {
    const height = vi.spyOn(HTMLElement.prototype, "offsetHeight", "get").mockReturnValue(768);
    try {
      // Without an IntersectionObserver every block is drawn at once.
      vi.stubGlobal("IntersectionObserver", undefined);
      const text = `\`\`\`ts\n${numbered(81, "let x =")}\n\`\`\``;
      const view = render(<FormattedText text={text} streaming={true} />);
      const blocks = () => [...view.container.querySelectorAll<HTMLElement>(".zv-block")];
      expect(blocks()).toHaveLength(3);
      expect(blocks().map((block) => block.style.contentVisibility)).toEqual(["", "", ""]);

      drawn.code = 0;
      view.rerender(<FormattedText text={text} streaming={false} />);
      expect(blocks().map((block) => block.style.contentVisibility)).toEqual([
        "auto",
        "auto",
        "auto",
      ]);
      expect(blocks()[0]?.style.containIntrinsicSize).toBe("auto 768px");
      // Only the blocks' style changed: no line was drawn again.
      expect(drawn.code).toBe(0);
    } finally {
      height.mockRestore();
      vi.unstubAllGlobals();
    }
  });

  it("in a reply of many segments, wait whole (a code block's header too) except the last three", () => {
    const observers = fakeObservers();
    try {
      // Seven segments: three lines of text and a four-line code block, over and over, then a line.
      const part = (n: number) =>
        `Часть ${n}\nпервая\nвторая\n\`\`\`ts\nlet a${n} = 1;\nlet b = 2;\nlet c = 3;\nlet d = 4;\n\`\`\``;
      const view = render(
        <FormattedText text={`${part(1)}\n${part(2)}\n${part(3)}\nКонец`} streaming={false} />,
      );
      const segments = () => [...view.container.querySelectorAll<HTMLElement>(".zv-segment")];
      expect(segments().map((box) => box.dataset["drawn"] ?? "drawn")).toEqual([
        "later",
        "later",
        "later",
        "later",
        "drawn",
        "drawn",
        "drawn",
      ]);
      // Text at 24 px a line (its line feed before the fence ends a fourth); code at 36 px of frame and 19.2 px a row.
      expect(
        segments()
          .slice(0, 2)
          .map((box) => box.style.height),
      ).toEqual(["96px", "112.8px"]);
      expect(view.container.querySelectorAll("[data-testid=code-block]")).toHaveLength(1);
      expect(view.container.textContent).not.toContain("let a1");

      act(() => {
        observers.of(segments()[1])?.notify(true);
      });
      expect(view.container.querySelectorAll("[data-testid=code-block]")).toHaveLength(2);
      expect(view.container.textContent).toContain("let a1");
    } finally {
      vi.unstubAllGlobals();
    }
  });

  it("in a reply of six segments, draw every one at once", () => {
    const part = (n: number) => `Часть ${n}\n\`\`\`ts\nlet a${n} = 1;\n\`\`\``;
    const view = render(
      <FormattedText text={`${part(1)}\n${part(2)}\n${part(3)}`} streaming={false} />,
    );
    expect(view.container.querySelectorAll(".zv-segment")).toHaveLength(0);
    expect(view.container.querySelectorAll("[data-testid=code-block]")).toHaveLength(3);
  });
});
