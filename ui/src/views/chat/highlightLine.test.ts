import { describe, expect, it } from "vitest";

import { highlightLine, type HighlightToken, type TokenClass } from "./highlightLine";

/** The coloured tokens only, as "class:text", which is what a reader sees. */
function coloured(line: string, language: string): string[] {
  return highlightLine(line, language)
    .filter((token) => token.cls !== null)
    .map((token) => `${token.cls ?? ""}:${token.text}`);
}

function whole(cls: TokenClass, text: string, bold?: true): HighlightToken[] {
  return [bold ? { text, cls, bold } : { text, cls }];
}

describe("highlightLine: whole-line rules", () => {
  it.each<[string, string, HighlightToken[]]>([
    ["", "ts", []],
    ["# Заголовок", "markdown", whole("keyword", "# Заголовок", true)],
    ["  ## Раздел", "MD", whole("keyword", "  ## Раздел", true)],
    ["> цитата", "md", whole("comment", "> цитата")],
    ["# comment", "python", whole("comment", "# comment")],
    ["    # indented", "bash", whole("comment", "    # indented")],
    ["// note", "ts", whole("comment", "// note")],
    ["-- note", "sql", whole("comment", "-- note")],
    ["#[derive(Debug)]", "rust", whole("attribute", "#[derive(Debug)]")],
    ["#![allow(dead_code)]", "rust", whole("attribute", "#![allow(dead_code)]")],
    ["#[attr]", "css", whole("attribute", "#[attr]")],
    ["#[attr]", "python", whole("attribute", "#[attr]")],
  ])("%j in %s", (line, language, expected) => {
    expect(highlightLine(line, language)).toEqual(expected);
  });

  it("does not treat a css selector starting with # as a comment", () => {
    // The "#" token is keyword-coloured in css, to the line end.
    expect(highlightLine("#main { color: red; }", "css")).toEqual(
      whole("keyword", "#main { color: red; }"),
    );
    expect(coloured(".box { width: 12px; margin: 1.5rem; }", "css")).toEqual([
      "number:12px",
      "number:1.5rem",
    ]);
  });

  it("keeps the whole line's text across tokens", () => {
    const line = '  const x = await load("a\\"b", 42) /* n */ // end';
    expect(
      highlightLine(line, "ts")
        .map((token) => token.text)
        .join(""),
    ).toBe(line);
  });
});

describe("highlightLine: token scan", () => {
  it.each<[string, string, string[]]>([
    ["const a = f(1);", "ts", ["keyword:const", "function:f", "number:1"]],
    [
      'return fetch("x") // why',
      "ts",
      ["keyword:return", "function:fetch", 'string:"x"', "comment:// why"],
    ],
    ["if (ok) { while (x) {} }", "ts", ["keyword:if", "keyword:while"]],
    ["x = 'it\\'s' + `t`", "js", ["string:'it\\'s'", "string:`t`"]],
    ['s = "open', "js", ['string:"open']],
    ["a /* b */ c", "c", ["comment:/* b */"]],
    ["a /* open", "c", ["comment:/* open"]],
    [
      "let v: Vec<String> = Vec::new();",
      "rust",
      ["keyword:let", "type:Vec", "type:String", "type:Vec", "function:new"],
    ],
    ["@Component class A", "ts", ["attribute:@Component", "keyword:class", "type:A"]],
    ["def run(self):", "python", ["keyword:def", "function:run", "keyword:self"]],
    ["x = 1 # note", "python", ["number:1", "comment:# note"]],
    ["color: #fff;", "css", ["keyword:#fff;"]],
    ["transition: 200ms 0.5s 50%;", "css", ["number:200ms", "number:0.5s", "number:50%"]],
    // Keywords and numbers are found only as whole words.
    ["constant xconst a1 _if", "ts", []],
    // A call of a name that is also a keyword reads as a call, except for control words.
    ["function (x)", "js", ["function:function"]],
    ["Some(x) None", "rust", ["type:Some", "type:None"]],
    ["привет(1)", "ts", ["number:1"]],
  ])("%j in %s", (line, language, expected) => {
    expect(coloured(line, language)).toEqual(expected);
  });

  it.each<[string, string[]]>([
    [
      '  "name": "zv", "n": -1.5, "ok": true, "x": null',
      [
        'type:"name"',
        'string:"zv"',
        'type:"n"',
        "number:-1.5",
        'type:"ok"',
        "keyword:true",
        'type:"x"',
        "keyword:null",
      ],
    ],
    ['["a", 2]', ['string:"a"', "number:2"]],
    ["// not a comment in json", []],
  ])("json %j", (line, expected) => {
    expect(coloured(line, "json")).toEqual(expected);
  });
});
