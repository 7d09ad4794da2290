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
 * A reply's split kept from one fragment to the next: segments before `from`
 * (the first `finished` ones) end at a closing fence, so text appended to the
 * reply cannot change them.
 */
export interface ReplySplit {
  text: string;
  segments: readonly ReplySegment[];
  /** How many of the first segments are final. */
  finished: number;
  /** Where the split goes on when the reply grows: just after the last closing fence. */
  from: number;
}

/** How many of the earlier text's last characters are compared to tell that a text went on from it. */
const TAIL_CHECK = 64;

/**
 * Whether `text` goes on from `earlier`: at least as long, with the same
 * characters where the earlier one ended. A streamed text only grows, and one
 * started again (a retry) begins empty, so this tells them apart without
 * comparing (or copying) a long text whole on every fragment.
 */
function goesOn(earlier: string, text: string): boolean {
  if (text.length < earlier.length) return false;
  const from = Math.max(0, earlier.length - TAIL_CHECK);
  return text.startsWith(earlier.slice(from), from);
}

/** Whether two segments show the same thing, so that the older one may stand for both. */
function sameSegment(a: ReplySegment, b: ReplySegment): boolean {
  if (a.kind === "text") return b.kind === "text" && a.text === b.text;
  return (
    b.kind === "code" &&
    a.code === b.code &&
    a.open === b.open &&
    a.lang === b.lang &&
    a.file === b.file
  );
}

/**
 * A reply split into text and code segments, in order, going on from the split
 * of an earlier version of it. A complete fence (three backticks, an info
 * string up to the line end, the code up to the next three backticks) is a
 * code segment without one trailing line feed. After the last complete fence,
 * three backticks followed by an info line open a code segment that runs to the
 * end of the reply (it is still being written); otherwise the rest is text.
 * Empty text between fences is left out.
 *
 * When `reply` goes on from `previous.text` (a streamed fragment arrived), only the
 * part after the last closing fence is split again, and every segment that did
 * not change is the very object of the earlier split, so that the view draws
 * none of them again. Any other reply is split whole.
 */
export function splitReplyFrom(previous: ReplySplit | null, reply: string): ReplySplit {
  const grows = previous !== null && goesOn(previous.text, reply);
  const segments: ReplySegment[] = grows ? previous.segments.slice(0, previous.finished) : [];
  let from = grows ? previous.from : 0;
  let finished = segments.length;
  // indexOf scanning keeps this linear in the length of what is split.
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
      break;
    }
    pushText(segments, reply.slice(from, open));
    let code = reply.slice(infoEnd + 1, close);
    if (code.endsWith("\n")) code = code.slice(0, -1);
    segments.push(codeSegment(reply.slice(open + FENCE.length, infoEnd), code, false));
    from = close + FENCE.length;
    finished = segments.length;
  }
  if (segments.length === finished) pushText(segments, reply.slice(from));
  // The segments after the last closing fence were split again: those that
  // came out the same keep their earlier object.
  if (grows) {
    for (let index = finished; index < segments.length; index++) {
      const before = previous.segments[index];
      const after = segments[index] as ReplySegment;
      if (before !== undefined && sameSegment(before, after)) segments[index] = before;
    }
  }
  return { text: reply, segments, finished, from };
}

/**
 * A reply split into text and code segments, in order (see {@link splitReplyFrom}).
 *
 * @example
 * splitReplySegments("Готово:\n```ts:src/a.ts\nlet a = 1;\n```")
 * // [{ kind: "text", text: "Готово:\n" },
 * //  { kind: "code", lang: "ts", file: "src/a.ts", code: "let a = 1;", open: false }]
 * @example
 * splitReplySegments("```py\nprint(") // [{ kind: "code", lang: "py", file: null, code: "print(", open: true }]
 */
export function splitReplySegments(reply: string): ReplySegment[] {
  return [...splitReplyFrom(null, reply).segments];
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

/**
 * A text's lines in blocks, kept from one version of the text to the next:
 * the last block starts at `lastOffset` in `text`, and every block before it is
 * full, so text appended to it changes only the last block (or adds blocks).
 */
export interface BlockSplit {
  text: string;
  blocks: readonly LineBlock[];
  lastOffset: number;
}

/**
 * A text's lines in blocks of {@link BLOCK_LINES} (as {@link lineBlocks} gives
 * them), going on from the blocks of an earlier version of it. When `text`
 * extends `previous.text`, only its last block is split again; every block
 * that did not change is the very object of the earlier split. Any other text
 * is split whole.
 *
 * @example lineBlocksFrom(null, "a\nb").blocks // [{ start: 0, lines: ["a", "b"] }]
 */
export function lineBlocksFrom(previous: BlockSplit | null, text: string): BlockSplit {
  const last = previous?.blocks.at(-1);
  const grows = previous !== null && last !== undefined && goesOn(previous.text, text);
  const blocks: LineBlock[] = grows ? previous.blocks.slice(0, -1) : [];
  let offset = grows ? previous.lastOffset : 0;
  const firstLine = grows ? last.start : 0;
  const lines = text.slice(offset).split("\n");
  let lastOffset = offset;
  for (let at = 0; at < lines.length; at += BLOCK_LINES) {
    const block = { start: firstLine + at, lines: lines.slice(at, at + BLOCK_LINES) };
    lastOffset = offset;
    for (const line of block.lines) offset += line.length + 1;
    blocks.push(
      grows && at === 0 && block.start === last.start && sameLines(block.lines, last.lines)
        ? last
        : block,
    );
  }
  return { text, blocks, lastOffset };
}

/** The index of the last line that is not blank in a text's blocks, where a streaming caret stands. */
export function lastNonEmptyLineOf(blocks: readonly LineBlock[]): number {
  for (let index = blocks.length - 1; index >= 0; index--) {
    const { start, lines } = blocks[index] as LineBlock;
    for (let line = lines.length - 1; line >= 0; line--)
      if ((lines[line] ?? "").trim() !== "") return start + line;
  }
  const last = blocks.at(-1);
  return last === undefined ? -1 : last.start + last.lines.length - 1;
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

/** How many lines `text` has, counted up to `cap` (a long text's last blocks are all that matter). */
export function lineCount(text: string, cap = Infinity): number {
  let count = 1;
  for (let at = text.indexOf("\n"); at !== -1 && count < cap; at = text.indexOf("\n", at + 1))
    count += 1;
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
      lineCount(segment.kind === "code" ? segment.code : segment.text, left * BLOCK_LINES) /
        BLOCK_LINES,
    );
    const drawn = Math.min(blocks, left);
    eager[index] = drawn;
    left -= drawn;
  }
  return eager;
}
