/** The quick commands offered when nothing in the project suggests any. */
export const FALLBACK_QUICK_COMMANDS: readonly string[] = [
  "git status",
  "cargo check",
  "npm run build",
];

/** At most this many quick commands are offered. */
export const QUICK_COMMAND_LIMIT = 8;

/** Files at the project's top level whose content tells its commands. */
export const QUICK_COMMAND_SOURCES: readonly string[] = [
  "package.json",
  "Makefile",
  "makefile",
  "GNUmakefile",
  "CMakeLists.txt",
  "Cargo.toml",
  "go.mod",
  "pytest.ini",
  "pyproject.toml",
  "setup.cfg",
  "tox.ini",
];

/** Files whose mere presence tells something. */
const MARKERS = ["conftest.py", "pnpm-lock.yaml", "yarn.lock", "bun.lockb", "bun.lock"];

/** Whether a top-level file of this name is read or looked at. */
export function isQuickCommandFile(name: string): boolean {
  return QUICK_COMMAND_SOURCES.includes(name) || MARKERS.includes(name);
}

/** Scripts people reach for first come first; the rest keep their order. */
const FAVOURITE_SCRIPTS = ["dev", "start", "build", "test", "lint", "check", "typecheck"];
const FAVOURITE_TARGETS = ["all", "build", "test", "check", "run", "lint", "clean"];

function favouritesFirst(names: string[], favourites: string[]): string[] {
  const rank = (name: string) => {
    const at = favourites.indexOf(name);
    return at < 0 ? favourites.length : at;
  };
  return names
    .map((name, index) => ({ name, index }))
    .sort((a, b) => rank(a.name) - rank(b.name) || a.index - b.index)
    .map((item) => item.name);
}

function packageRunner(present: ReadonlySet<string>): string {
  if (present.has("pnpm-lock.yaml")) return "pnpm run";
  if (present.has("yarn.lock")) return "yarn";
  if (present.has("bun.lockb") || present.has("bun.lock")) return "bun run";
  return "npm run";
}

/** A script or target name that can be typed after the runner without quoting. */
const PLAIN_NAME = /^[A-Za-z0-9][A-Za-z0-9_:.+-]*$/;

function packageScripts(text: string): string[] {
  try {
    const parsed: unknown = JSON.parse(text);
    if (typeof parsed !== "object" || parsed === null) return [];
    const scripts = (parsed as { scripts?: unknown }).scripts;
    if (typeof scripts !== "object" || scripts === null || Array.isArray(scripts)) return [];
    return Object.keys(scripts).filter((name) => PLAIN_NAME.test(name));
  } catch {
    return [];
  }
}

/**
 * The explicit targets of a makefile: rule heads at the start of a line,
 * without special (.PHONY), pattern (%) or variable targets, and without
 * variable assignments (":=", "::=").
 */
export function makeTargets(text: string): string[] {
  const targets: string[] = [];
  for (const line of text.split(/\r?\n/)) {
    const match = /^([^\s:#=][^:#=]*?)\s*::?(?![:=])/.exec(line);
    if (!match) continue;
    for (const name of (match[1] as string).split(/\s+/)) {
      if (PLAIN_NAME.test(name) && !targets.includes(name)) targets.push(name);
    }
  }
  return targets;
}

function usesPytest(
  files: Readonly<Record<string, string>>,
  present: ReadonlySet<string>,
): boolean {
  if (present.has("pytest.ini") || present.has("conftest.py")) return true;
  if (/^\[tool\.pytest[.\]]/m.test(files["pyproject.toml"] ?? "")) return true;
  if (/^\[tool:pytest\]/m.test(files["setup.cfg"] ?? "")) return true;
  return /^\[pytest\]/m.test(files["tox.ini"] ?? "");
}

/**
 * The quick commands of a project, from what its top-level files say:
 * package.json scripts (run with the package manager its lock file names),
 * makefile targets, CMake, Cargo, Go and pytest. Empty when nothing is found.
 *
 * @param files the text of the source files that were read, by name
 * @param present the names of every top-level file, read or not
 * @example detectQuickCommands({ "go.mod": "module x" }, new Set(["go.mod"]))
 * // ["go build ./...", "go test ./...", "go vet ./..."]
 */
export function detectQuickCommands(
  files: Readonly<Record<string, string>>,
  present: ReadonlySet<string>,
): string[] {
  const commands: string[] = [];
  const packageJson = files["package.json"];
  if (packageJson !== undefined) {
    const runner = packageRunner(present);
    for (const name of favouritesFirst(packageScripts(packageJson), FAVOURITE_SCRIPTS)) {
      commands.push(`${runner} ${name}`);
    }
  }
  const makefile = files["GNUmakefile"] ?? files["makefile"] ?? files["Makefile"];
  if (makefile !== undefined) {
    const targets = favouritesFirst(makeTargets(makefile), FAVOURITE_TARGETS);
    commands.push(...(targets.length > 0 ? targets.map((target) => `make ${target}`) : ["make"]));
  }
  const cmake = files["CMakeLists.txt"];
  if (cmake !== undefined) {
    commands.push("cmake -S . -B build", "cmake --build build");
    if (/\benable_testing\s*\(|\badd_test\s*\(/i.test(cmake))
      commands.push("ctest --test-dir build");
  }
  if (files["Cargo.toml"] !== undefined) {
    commands.push("cargo build", "cargo test", "cargo check");
  }
  if (files["go.mod"] !== undefined) {
    commands.push("go build ./...", "go test ./...", "go vet ./...");
  }
  if (usesPytest(files, present)) commands.push("pytest");
  return commands.slice(0, QUICK_COMMAND_LIMIT);
}
