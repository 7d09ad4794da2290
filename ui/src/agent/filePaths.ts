/** Extensions that make a path's last segment name a file. */
export const KNOWN_FILE_EXTENSIONS: ReadonlySet<string> = new Set([
  "ts",
  "tsx",
  "js",
  "jsx",
  "mjs",
  "cjs",
  "rs",
  "py",
  "go",
  "java",
  "kt",
  "kts",
  "swift",
  "c",
  "cc",
  "cpp",
  "cxx",
  "h",
  "hpp",
  "cs",
  "rb",
  "php",
  "css",
  "scss",
  "sass",
  "less",
  "html",
  "htm",
  "xml",
  "svg",
  "json",
  "jsonc",
  "toml",
  "yaml",
  "yml",
  "md",
  "mdx",
  "txt",
  "sql",
  "sh",
  "bash",
  "zsh",
  "ps1",
  "bat",
  "cmd",
  "vue",
  "svelte",
  "astro",
  "prisma",
  "graphql",
  "gql",
  "env",
  "ini",
  "cfg",
  "conf",
  "lock",
  "gradle",
  "dart",
  "lua",
  "zig",
  "ex",
  "exs",
  "erl",
  "r",
]);

/** File names (lower case) that name a file although their extension says nothing. */
export const KNOWN_FILE_NAMES: ReadonlySet<string> = new Set([
  "dockerfile",
  "makefile",
  "cmakelists.txt",
  "justfile",
  "procfile",
  "vagrantfile",
  ".gitignore",
  ".env",
  ".env.example",
  ".eslintrc",
  ".prettierrc",
]);

/** Language ids by extension; any other extension is its own id. */
const LANGUAGE_BY_EXTENSION: ReadonlyMap<string, string> = new Map([
  ["ts", "ts"],
  ["tsx", "tsx"],
  ["js", "js"],
  ["jsx", "jsx"],
  ["mjs", "js"],
  ["cjs", "js"],
  ["rs", "rust"],
  ["py", "python"],
  ["go", "go"],
  ["css", "css"],
  ["scss", "css"],
  ["html", "html"],
  ["xml", "xml"],
  ["svg", "xml"],
  ["json", "json"],
  ["toml", "toml"],
  ["yaml", "yaml"],
  ["yml", "yaml"],
  ["sh", "bash"],
  ["bash", "bash"],
  ["ps1", "powershell"],
  ["sql", "sql"],
  ["md", "markdown"],
  ["kt", "kotlin"],
  ["swift", "swift"],
  ["cpp", "cpp"],
  ["c", "c"],
  ["java", "java"],
]);

/** Longest text that can still be a file path. */
const MAX_PATH_LENGTH = 260;

const QUOTES = new Set(['"', "'", "`"]);

/** The text without one leading and one trailing quotation mark, apostrophe or backtick. */
function stripOneQuote(text: string): string {
  let result = text;
  if (result.length > 0 && QUOTES.has(result.charAt(0))) result = result.slice(1);
  if (result.length > 0 && QUOTES.has(result.charAt(result.length - 1))) {
    result = result.slice(0, -1);
  }
  return result;
}

/** The part after the last "/" or "\". */
function lastSegment(path: string): string {
  return path.slice(Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\")) + 1);
}

/**
 * The extension of a name in lower case, or null when the name has none: no dot
 * after its first character, or a dot at its very end.
 */
function extensionOf(name: string): string | null {
  const dot = name.lastIndexOf(".");
  if (dot <= 0 || dot === name.length - 1) return null;
  return name.slice(dot + 1).toLowerCase();
}

/**
 * Whether a text (a word of a fence's info string, a path comment) reads as a path
 * to a file: a known file name, a known extension, or a slash-separated path whose
 * last segment holds a name.
 *
 * @example looksLikeFilePath("src/App.tsx") // true
 * @example looksLikeFilePath("python") // false
 */
export function looksLikeFilePath(text: string): boolean {
  const path = stripOneQuote(text.trim());
  if (path === "" || path.length > MAX_PATH_LENGTH || /\s/.test(path)) return false;
  if (/^https?:\/\//i.test(path)) return false;
  const name = lastSegment(path).toLowerCase();
  if (KNOWN_FILE_NAMES.has(name)) return true;
  const extension = extensionOf(name);
  if (extension !== null && KNOWN_FILE_EXTENSIONS.has(extension)) return true;
  return path.includes("/") && !path.endsWith("/") && /[A-Za-z0-9_-]/.test(name);
}

/**
 * A path that stays inside the project folder: "/"-separated, relative, without
 * "." or ".." segments and without characters that Windows forbids in names;
 * null when the text cannot be made into one.
 *
 * @example normalizeRelPath(" './src\\App.tsx' ") // "src/App.tsx"
 * @example normalizeRelPath("src/../../etc/passwd") // null
 */
export function normalizeRelPath(text: string): string | null {
  const unquoted = stripOneQuote(text.trim()).trim();
  if (unquoted === "") return null;
  const slashed = unquoted.replaceAll("\\", "/");
  if (/^[A-Za-z]:\//.test(slashed) || slashed.startsWith("//")) return null;
  const relative = slashed.replace(/^(?:\.\/)*/, "").replace(/^\/+/, "");
  // Forbidden characters are checked on the whole path, so a colon cannot name a
  // drive ("C:x") or a stream ("a.ts:x") and a NUL cannot cut the path short.
  // eslint-disable-next-line no-control-regex -- U+0000 to U+001F are refused on purpose
  if (/[<>:"|?*\u0000-\u001f]/.test(relative)) return null;
  const segments = relative.split("/").filter((segment) => segment !== "");
  if (segments.length === 0) return null;
  // Besides "." and "..": Windows drops trailing dots and blanks from a name, which
  // would turn ".. " into a step up; no real name consists of dots and blanks alone.
  if (segments.some((segment) => /^[. ]+$/.test(segment))) return null;
  return segments.join("/");
}

/**
 * The language id of a file, from its extension: a few extensions map to their
 * language's name, any other is its own id, and a name without one is "text".
 *
 * @example languageFromPath("src/lib.rs") // "rust"
 * @example languageFromPath("Dockerfile") // "text"
 */
export function languageFromPath(path: string): string {
  const extension = extensionOf(lastSegment(path));
  if (extension === null) return "text";
  return LANGUAGE_BY_EXTENSION.get(extension) ?? extension;
}

/**
 * The absolute path of a project file: the folder's own separator ("\" when the
 * folder holds one, else "/") joins the folder and the relative path.
 *
 * @example joinProjectPath("C:\\work\\app", "src/App.tsx") // "C:\\work\\app\\src\\App.tsx"
 * @example joinProjectPath("/home/ann/app", "/src/App.tsx") // "/home/ann/app/src/App.tsx"
 */
export function joinProjectPath(folder: string, relPath: string): string {
  const separator = folder.includes("\\") ? "\\" : "/";
  const relative = relPath.replace(/^[/\\]+/, "").replaceAll("/", separator);
  // A root folder ("/", "C:\") already ends in its separator; doubling it would
  // give a path that no longer equals the one the file tree reports.
  const base = folder.endsWith("/") || folder.endsWith("\\") ? folder : folder + separator;
  return base + relative;
}
