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
