import { describe, expect, it } from "vitest";

import { invitationLine } from "./invitationLine";

const TAIL = ". Ответы и патчи можно применять прямо в файлы.";

describe("invitation line", () => {
  it.each([
    [{ stack: "Rust", gitBranch: "main", fileCount: 3 }, `Rust · ветка main · 3 файла${TAIL}`],
    // One file still reads "файлов": the Deck has no plural rule, unlike the start screen.
    [{ stack: "", gitBranch: "", fileCount: 1 }, `Проект · 1 файл${TAIL}`],
    [{ stack: "Node.js", gitBranch: "", fileCount: 0 }, `Node.js${TAIL}`],
    [{ stack: "", gitBranch: "dev", fileCount: -1 }, `Проект · ветка dev${TAIL}`],
  ])("%j", (project, line) => {
    expect(invitationLine(project)).toBe(line);
  });
});
