import { parseFenceInfo } from "../../agent/fenceInfo";

/** A stretch of a reply shown as formatted text. */
export interface TextSegment {
  kind: "text";
  text: string;
}

/** A fenced code block of a reply; `open` while the reply is still writing it. */
export interface CodeSegment {
  kind: "code";
  /** Language id from the info string, lower case; "text" when it gives none. */
  lang: string;
  /** The project file the info string names, or null. */
  file: string | null;
  code: string;
  open: boolean;
}

export type ReplySegment = TextSegment | CodeSegment;

const FENCE = "```";

function codeSegment(info: string, code: string, open: boolean): CodeSegment {
  const { lang, file } = parseFenceInfo(info);
  return { kind: "code", lang, file, code, open };
}

function pushText(segments: ReplySegment[], text: string): void {
  if (text !== "") segments.push({ kind: "text", text });
}

/**
 * A reply split into text and code segments, in order. A complete fence (three
 * backticks, an info string up to the line end, the code up to the next three
 * backticks) is a code segment without one trailing line feed. After the last
 * complete fence, three backticks followed by an info line open a code segment
 * that runs to the end of the reply (it is still being written); otherwise the
 * rest is text. Empty text between fences is left out.
 *
 * @example
 * splitReplySegments("Готово:\n```ts:src/a.ts\nlet a = 1;\n```")
 * // [{ kind: "text", text: "Готово:\n" },
 * //  { kind: "code", lang: "ts", file: "src/a.ts", code: "let a = 1;", open: false }]
 * @example
 * splitReplySegments("```py\nprint(") // [{ kind: "code", lang: "py", file: null, code: "print(", open: true }]
 */
export function splitReplySegments(reply: string): ReplySegment[] {
  const segments: ReplySegment[] = [];
  let from = 0;
  // indexOf scanning keeps this linear in the length of the reply, which is
  // re-split on every streamed fragment.
  for (;;) {
    const open = reply.indexOf(FENCE, from);
    if (open === -1) break;
    const infoEnd = reply.indexOf("\n", open + FENCE.length);
    if (infoEnd === -1) break;
    const close = reply.indexOf(FENCE, infoEnd + 1);
    if (close === -1) {
      // The reply is still writing this block.
      pushText(segments, reply.slice(from, open));
      segments.push(
        codeSegment(reply.slice(open + FENCE.length, infoEnd), reply.slice(infoEnd + 1), true),
      );
      return segments;
    }
    pushText(segments, reply.slice(from, open));
    let code = reply.slice(infoEnd + 1, close);
    if (code.endsWith("\n")) code = code.slice(0, -1);
    segments.push(codeSegment(reply.slice(open + FENCE.length, infoEnd), code, false));
    from = close + FENCE.length;
  }
  pushText(segments, reply.slice(from));
  return segments;
}

/** Lines drawn as one unit: a streaming reply draws only its last block again. */
export const BLOCK_LINES = 40;

/** A run of at most {@link BLOCK_LINES} lines of a segment, from line `start`. */
export interface LineBlock {
  start: number;
  lines: readonly string[];
}

/**
 * A segment's lines in blocks of {@link BLOCK_LINES}; every block but the last
 * is full, so appending text changes only the last block (or adds blocks).
 *
 * @example lineBlocks(["a", "b"]) // [{ start: 0, lines: ["a", "b"] }]
 */
export function lineBlocks(lines: readonly string[]): LineBlock[] {
  const blocks: LineBlock[] = [];
  for (let start = 0; start < lines.length; start += BLOCK_LINES)
    blocks.push({ start, lines: lines.slice(start, start + BLOCK_LINES) });
  return blocks;
}

/** Where a segment's line stands within a block, or -1 when outside it (or when `line` is -1). */
export function lineInBlock(block: LineBlock, line: number): number {
  const at = line - block.start;
  return at >= 0 && at < block.lines.length ? at : -1;
}

/** Whether two blocks show the same lines (compared by value: a reply is split afresh on every fragment). */
export function sameLines(a: readonly string[], b: readonly string[]): boolean {
  if (a === b) return true;
  if (a.length !== b.length) return false;
  for (let index = 0; index < a.length; index++) if (a[index] !== b[index]) return false;
  return true;
}

/** How many blocks at the end of a reply are drawn at once, where the view usually is. */
export const EAGER_BLOCKS = 3;

function lineCount(text: string): number {
  let count = 1;
  for (let at = text.indexOf("\n"); at !== -1; at = text.indexOf("\n", at + 1)) count += 1;
  return count;
}

/**
 * For each segment, how many of its last blocks are among the reply's last
 * {@link EAGER_BLOCKS} blocks.
 *
 * @example eagerBlocksOf([{ kind: "text", text: "a" }, { kind: "text", text: "b" }]) // [1, 1]
 */
export function eagerBlocksOf(segments: readonly ReplySegment[]): number[] {
  const eager = new Array<number>(segments.length).fill(0);
  let left = EAGER_BLOCKS;
  for (let index = segments.length - 1; index >= 0 && left > 0; index--) {
    const segment = segments[index] as ReplySegment;
    const blocks = Math.ceil(
      lineCount(segment.kind === "code" ? segment.code : segment.text) / BLOCK_LINES,
    );
    const drawn = Math.min(blocks, left);
    eager[index] = drawn;
    left -= drawn;
  }
  return eager;
}
