// @vitest-environment node
import path from "node:path";
import { describe, expect, it } from "vitest";
import {
  joinProjectPath,
  languageFromPath,
  looksLikeFilePath,
  normalizeRelPath,
} from "./filePaths";

describe("looksLikeFilePath", () => {
  const LONGEST = "a/" + "b".repeat(255) + ".ts";

  it.each([
    { text: "src/App.tsx", why: "known extension" },
    { text: "App.TSX", why: "extension in any case" },
    { text: "`src/App.tsx`", why: "one quote stripped at each end" },
    { text: "  'a.py\"  ", why: "trimmed, then unmatched quotes stripped" },
    { text: "Dockerfile", why: "known file name" },
    { text: "deploy\\Makefile", why: "known name after a backslash" },
    { text: ".gitignore", why: "known dotted name" },
    { text: "CMakeLists.txt", why: "known name" },
    { text: "docs/README", why: "slash path ending in a name" },
    { text: "a/b_c-d", why: "slash path, name of _ and -" },
    { text: "a..ts", why: "text after the last dot" },
    { text: LONGEST, why: "exactly 260 characters" },
  ])("yes: $why", ({ text }) => {
    expect(looksLikeFilePath(text)).toBe(true);
  });

  it.each([
    { text: "", why: "empty" },
    { text: "  ``  ", why: "only quotes" },
    { text: LONGEST + "x", why: "261 characters" },
    { text: "src/my file.ts", why: "blank inside" },
    { text: "src/a\tb.ts", why: "tab inside" },
    { text: "http://example.com/a.ts", why: "web address" },
    { text: "HTTPS://example.com/a.js", why: "web address in upper case" },
    { text: "python", why: "a language word" },
    { text: "run", why: "no slash, no extension" },
    { text: ".ts", why: "dot only at the first character" },
    { text: "a.ts.", why: "dot at the end" },
    { text: "notes.unknown", why: "unknown extension, no slash" },
    { text: "src/", why: "ends with a slash" },
    { text: "a/.", why: "last segment without a name character" },
    { text: "a/@@", why: "last segment of symbols" },
  ])("no: $why", ({ text }) => {
    expect(looksLikeFilePath(text)).toBe(false);
  });
});

describe("normalizeRelPath", () => {
  it.each([
    ["src/App.tsx", "src/App.tsx"],
    ["  'src/a.ts'  ", "src/a.ts"],
    ["src\\components\\Button.tsx", "src/components/Button.tsx"],
    ["./src/a.ts", "src/a.ts"],
    ["./././/a.ts", "a.ts"],
    ["a//b///c.ts/", "a/b/c.ts"],
    // An absolute POSIX path is taken as relative to the project.
    ["/etc/passwd", "etc/passwd"],
    ["\\src\\a.ts", "src/a.ts"],
    ["~/x.ts", "~/x.ts"],
    ["name./file.", "name./file."],
    ["a.../b", "a.../b"],
    ["папка/файл.ts", "папка/файл.ts"],
  ])("accepts %j as %j", (text, expected) => {
    expect(normalizeRelPath(text)).toBe(expected);
  });

  it.each([
    ["", "empty"],
    [" \t ", "blank"],
    ["''", "only quotes"],
    ['` "a.ts" `', "quotes inside the stripped ones"],
    ["/", "root only"],
    ["./", "current folder only"],
    [".", "current folder"],
    ["..", "parent folder"],
    ["../a.ts", "leading parent"],
    ["a/../../b.ts", "parent inside"],
    ["a/./b.ts", "current folder inside"],
    ["/./a.ts", "current folder after the root"],
    ["..\\a.ts", "parent with a backslash"],
    ["a\\..\\..\\b.ts", "parents with backslashes"],
    ["C:/Windows/a.ts", "drive letter"],
    ["c:\\Windows\\a.ts", "drive letter with backslashes"],
    ["C:a.ts", "drive-relative"],
    ["//server/share/a.ts", "network share"],
    ["\\\\server\\share\\a.ts", "network share with backslashes"],
    ["\\\\?\\C:\\a.ts", "device path"],
    ["/\\a.ts", "mixed slashes forming //"],
    ["a.ts:stream", "colon"],
    ["a<b.ts", "<"],
    ["a>b.ts", ">"],
    ['a"b.ts', "inner quotation mark"],
    ["a|b.ts", "|"],
    ["a?.ts", "?"],
    ["a*.ts", "*"],
    ["a\u0000.ts", "NUL"],
    ["src/a\u0000/../../b", "NUL before a parent"],
    ["a\u001f.ts", "unit separator"],
    ["a\nb.ts", "line feed inside"],
    ["...", "dots only"],
    [".. /a.ts", "parent with a trailing blank"],
    ["a/. /b.ts", "current folder with a trailing blank"],
  ])("refuses %j (%s)", (text) => {
    expect(normalizeRelPath(text)).toBeNull();
  });

  // Every combination of up to four awkward pieces: whatever comes out must stay
  // inside the project folder, read with POSIX and with Windows path rules.
  it("never yields a path that leaves the project folder", () => {
    const pieces = ["..", ".", "/", "\\", "a", "C:", " ", "\u0000", "'", "~"];
    let accepted = 0;
    const visit = (text: string, depth: number): void => {
      const rel = normalizeRelPath(text);
      if (rel !== null) {
        accepted += 1;
        // eslint-disable-next-line no-control-regex -- control characters are what it looks for
        expect(rel, JSON.stringify(text)).not.toMatch(/^\/|\\|\/\/|\/$|[<>:"|?*\u0000-\u001f]/);
        expect(rel.split("/"), JSON.stringify(text)).not.toContain("..");
        const posix = path.posix.resolve("/proj", joinProjectPath("/proj", rel));
        expect(posix.startsWith("/proj/"), JSON.stringify(text)).toBe(true);
        const windows = path.win32.resolve(joinProjectPath("C:\\proj", rel));
        expect(windows.startsWith("C:\\proj\\"), JSON.stringify(text)).toBe(true);
      }
      if (depth < 4) for (const piece of pieces) visit(text + piece, depth + 1);
    };
    visit("", 0);
    expect(accepted).toBeGreaterThan(100);
  });
});

describe("languageFromPath", () => {
  it.each([
    ["src/App.tsx", "tsx"],
    ["lib/mod.MJS", "js"],
    ["main.rs", "rust"],
    ["tools/run.py", "python"],
    ["styles/a.scss", "css"],
    ["icon.svg", "xml"],
    ["ci.yml", "yaml"],
    ["deploy.sh", "bash"],
    ["setup.ps1", "powershell"],
    ["README.md", "markdown"],
    ["App.kt", "kotlin"],
    ["win\\path\\Main.java", "java"],
    ["schema.prisma", "prisma"],
    ["Main.CS", "cs"],
    ["archive.tar.gz", "gz"],
    ["Dockerfile", "text"],
    [".gitignore", "text"],
    ["notes.", "text"],
    ["src.d/Makefile", "text"],
    ["", "text"],
  ])("%j is %j", (file, lang) => {
    expect(languageFromPath(file)).toBe(lang);
  });
});

describe("joinProjectPath", () => {
  it.each([
    ["C:\\work\\app", "src/App.tsx", "C:\\work\\app\\src\\App.tsx"],
    ["/home/ann/app", "src/App.tsx", "/home/ann/app/src/App.tsx"],
    ["/home/ann/app", "/\\src/a.ts", "/home/ann/app/src/a.ts"],
    ["C:\\work\\app", "\\/a.ts", "C:\\work\\app\\a.ts"],
    ["/", "a.ts", "/a.ts"],
    ["C:\\", "a/b.ts", "C:\\a\\b.ts"],
  ])("%j + %j is %j", (folder, rel, expected) => {
    expect(joinProjectPath(folder, rel)).toBe(expected);
  });
});
