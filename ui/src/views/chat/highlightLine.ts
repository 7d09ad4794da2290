/** Colour classes of the syntax colouriser; each has a colour per palette in syntax.css. */
export type TokenClass =
  "keyword" | "string" | "number" | "comment" | "type" | "function" | "attribute";

/** A piece of a line: uncoloured text (`cls` null) or a coloured token. */
export interface HighlightToken {
  text: string;
  cls: TokenClass | null;
  /** Markdown headings are bold as well as keyword-coloured. */
  bold?: true;
}

const KEYWORDS = new Set(
  [
    "const let var function return async await import export from default type interface",
    "extends implements pub fn struct enum impl trait match use mod crate where move ref",
    "if else for while loop in break continue class def lambda pass yield with as try",
    "catch except finally throw raise new true false null undefined None Some Ok Err mut",
    "self Self super package func go defer chan select case switch",
  ]
    .join(" ")
    .split(" "),
);

/** Control words that look like calls ("if (") but are never coloured as functions. */
const NOT_FUNCTIONS = new Set(["if", "for", "while", "switch", "catch", "return", "match"]);

// Sticky patterns: each is tried at the scan position only, so a line is
// scanned once from left to right.
const STRING = /"(?:[^"\\]|\\.)*"?|'(?:[^'\\]|\\.)*'?|`(?:[^`\\]|\\.)*`?/y;
const WORD = /[\p{L}\p{N}_$]+/uy;
const NUMBER = /\d+(?:\.\d+)?(?:(?:px|rem|em|vh|vw|ms|s)(?![\p{L}\p{N}_$])|%)?/uy;
const AT_NAME = /@[A-Za-z_][\w$]*/y;
const CALL_AFTER = /\s*\(/y;
const IDENT_CHAR = /[\p{L}\p{N}_$]/u;
const CAPITAL = /[A-Z]/;
const LOWER = /[a-z_]/;

const JSON_TOKEN = /"(?:[^"\\]|\\.)*"?|\b(?:true|false|null)\b|-?\d+(?:\.\d+)?/g;
const KEY_AFTER = /\s*:/y;

function stickyMatch(pattern: RegExp, line: string, at: number): string | null {
  pattern.lastIndex = at;
  const match = pattern.exec(line);
  return match === null ? null : match[0];
}

function followedByCall(line: string, end: number): boolean {
  CALL_AFTER.lastIndex = end;
  return CALL_AFTER.test(line);
}

class TokenList {
  readonly tokens: HighlightToken[] = [];

  add(text: string, cls: TokenClass | null): void {
    if (text === "") return;
    const last = this.tokens[this.tokens.length - 1];
    // Neighbouring plain text is kept as one piece.
    if (cls === null && last !== undefined && last.cls === null) last.text += text;
    else this.tokens.push({ text, cls });
  }
}

function highlightJson(line: string): HighlightToken[] {
  const out = new TokenList();
  let from = 0;
  for (const match of line.matchAll(JSON_TOKEN)) {
    const token = match[0];
    const at = match.index;
    out.add(line.slice(from, at), null);
    let cls: TokenClass;
    if (token.startsWith('"')) {
      KEY_AFTER.lastIndex = at + token.length;
      cls = KEY_AFTER.test(line) ? "type" : "string";
    } else if (token === "true" || token === "false" || token === "null") cls = "keyword";
    else cls = "number";
    out.add(token, cls);
    from = at + token.length;
  }
  out.add(line.slice(from), null);
  return out.tokens;
}

/** The class of a scanned token, by its first character and what follows it. */
function tokenClass(token: string, line: string, end: number, css: boolean): TokenClass {
  const first = token[0] ?? "";
  if (token.startsWith("//") || token.startsWith("/*")) return "comment";
  if (first === "#") return css ? "keyword" : "comment";
  if (first === '"' || first === "'" || first === "`") return "string";
  if (first === "@") return "attribute";
  if (first >= "0" && first <= "9") return "number";
  if (CAPITAL.test(first)) return "type";
  if (LOWER.test(first) && followedByCall(line, end) && !NOT_FUNCTIONS.has(token))
    return "function";
  return "keyword";
}

/** The token starting at `at`, or null when none starts there. */
function tokenAt(line: string, at: number): string | null {
  const char = line[at] ?? "";
  const next = line[at + 1] ?? "";
  if (char === "/" && next === "/") return line.slice(at);
  if (char === "#") return line.slice(at);
  if (char === "/" && next === "*") {
    const close = line.indexOf("*/", at + 2);
    return close === -1 ? line.slice(at) : line.slice(at, close + 2);
  }
  if (char === '"' || char === "'" || char === "`") return stickyMatch(STRING, line, at);
  if (char >= "0" && char <= "9") return stickyMatch(NUMBER, line, at);
  if (char === "@") return stickyMatch(AT_NAME, line, at);
  if (!IDENT_CHAR.test(char)) return null;
  const word = stickyMatch(WORD, line, at) ?? char;
  if (KEYWORDS.has(word)) return word;
  if (CAPITAL.test(char)) return word;
  if (LOWER.test(char) && followedByCall(line, at + word.length)) return word;
  return null;
}

function scanLine(line: string, css: boolean): HighlightToken[] {
  const out = new TokenList();
  let plainFrom = 0;
  let at = 0;
  while (at < line.length) {
    const token = tokenAt(line, at);
    if (token !== null) {
      out.add(line.slice(plainFrom, at), null);
      out.add(token, tokenClass(token, line, at + token.length, css));
      at += token.length;
      plainFrom = at;
    } else if (IDENT_CHAR.test(line[at] ?? "")) {
      // A word that is no token is skipped whole, so that no keyword or
      // number is found inside it ("xconst", "a1").
      at += (stickyMatch(WORD, line, at) ?? " ").length;
    } else {
      at += 1;
    }
  }
  out.add(line.slice(plainFrom), null);
  return out.tokens;
}

/**
 * The coloured tokens of one line of code in a language (compared in lower
 * case). An empty line gives no tokens: the caller shows a line break.
 * Markdown colours "#" headings (bold) and ">" quotes; JSON colours keys,
 * strings, literals and numbers; every other language colours whole-line
 * comments ("//", "--", and "#" outside CSS except "#[" and "#!"), attribute
 * lines ("#[", "#!["), and otherwise comments, strings, keywords, numbers with
 * units, "@" names, capitalised names and calls, scanning once from left to right.
 *
 * @example highlightLine("const a = f(1);", "ts")
 * // [{ text: "const", cls: "keyword" }, { text: " a = ", cls: null },
 * //  { text: "f", cls: "function" }, { text: "(", cls: null },
 * //  { text: "1", cls: "number" }, { text: ");", cls: null }]
 * @example highlightLine("# note", "python") // [{ text: "# note", cls: "comment" }]
 */
export function highlightLine(line: string, language: string): HighlightToken[] {
  if (line === "") return [];
  const lang = language.toLowerCase();
  const lead = line.trimStart();
  if (lang === "md" || lang === "markdown") {
    if (lead.startsWith("#")) return [{ text: line, cls: "keyword", bold: true }];
    if (lead.startsWith(">")) return [{ text: line, cls: "comment" }];
  } else if (lang === "json") {
    return highlightJson(line);
  }
  const css = lang === "css";
  if (lead.startsWith("#[") || lead.startsWith("#![")) return [{ text: line, cls: "attribute" }];
  const hashComment = lead.startsWith("#") && !css && !lead.startsWith("#!");
  if (lead.startsWith("//") || lead.startsWith("--") || hashComment)
    return [{ text: line, cls: "comment" }];
  return scanLine(line, css);
}
