import { describe, expect, it } from "vitest";

import { detectQuickCommands, FALLBACK_QUICK_COMMANDS, makeTargets } from "./quickCommands";

function detect(files: Record<string, string>, markers: string[] = []): string[] {
  return detectQuickCommands(files, new Set([...Object.keys(files), ...markers]));
}

describe("quick commands of a project", () => {
  it.each([
    [
      "package.json scripts, favourites first",
      {
        "package.json": JSON.stringify({ scripts: { zip: "x", test: "v", dev: "v", "a b": "x" } }),
      },
      [],
      ["npm run dev", "npm run test", "npm run zip"],
    ],
    [
      "the package manager its lock file names",
      { "package.json": JSON.stringify({ scripts: { build: "x" } }) },
      ["pnpm-lock.yaml"],
      ["pnpm run build"],
    ],
    ["a package.json without scripts", { "package.json": "{}" }, [], []],
    ["a damaged package.json", { "package.json": "{ not json" }, [], []],
    [
      "makefile targets",
      {
        Makefile:
          "CC := gcc\n.PHONY: test\nlib.o: lib.c\n\tcc\ntest: lib.o\n%.o: %.c\nall build:\n",
      },
      [],
      ["make all", "make build", "make test", "make lib.o"],
    ],
    [
      "CMake with tests",
      { "CMakeLists.txt": "project(x)\nenable_testing()\n" },
      [],
      ["cmake -S . -B build", "cmake --build build", "ctest --test-dir build"],
    ],
    ["Cargo", { "Cargo.toml": "[package]\n" }, [], ["cargo build", "cargo test", "cargo check"]],
    ["Go", { "go.mod": "module x\n" }, [], ["go build ./...", "go test ./...", "go vet ./..."]],
    ["pytest in pyproject", { "pyproject.toml": "[tool.pytest.ini_options]\n" }, [], ["pytest"]],
    ["pytest from conftest.py alone", {}, ["conftest.py"], ["pytest"]],
    ["a pyproject without pytest", { "pyproject.toml": "[tool.black]\n" }, [], []],
  ])("%s", (_name, files, markers, commands) => {
    expect(detect(files, markers)).toEqual(commands);
  });

  it("offers at most 8 commands", () => {
    const scripts = Object.fromEntries(Array.from({ length: 9 }, (_, i) => [`s${i}`, "x"]));
    const found = detect({ "package.json": JSON.stringify({ scripts }) });
    expect(found).toHaveLength(8);
    expect(found[7]).toBe("npm run s7");
  });

  it("names the description's commands as the fallback", () => {
    expect(FALLBACK_QUICK_COMMANDS).toEqual(["git status", "cargo check", "npm run build"]);
  });

  it("skips assignments, pattern and special targets in makefiles", () => {
    expect(makeTargets("X = 1\nY ::= 2\n.DEFAULT:\n%.o: %.c\n$(OUT): x\nrun::\n")).toEqual(["run"]);
  });
});
