// @vitest-environment node
import { describe, expect, it } from "vitest";
import { buildSystemPrompt, buildTurnMessages } from "./systemPrompt";

const FENCE = "```";
const INTRO =
  "Ты — инженерный AI-агент внутри Zelvorant Studio (desktop IDE). Отвечай чётко, структурированно и с качественным кодом.";

describe("buildSystemPrompt", () => {
  it("names the project, its stack and Git state, the open file and the mode, in that order", () => {
    const prompt = buildSystemPrompt({
      project: { name: "shop", path: "/src/shop", stack: "React · TS" },
      git: { isRepo: true, branch: "main", changedFiles: 3 },
      openFile: { relPath: "src/App.tsx", text: "x".repeat(5003) },
      freedom: "auto",
    });
    expect(prompt.split("\n")).toEqual([
      INTRO,
      "Активный локальный проект: shop (/src/shop), стек: React · TS.",
      `Перед правками выдавай короткий нумерованный план (1., 2., 3.). Все предлагаемые изменения файлов оформляй отдельными кодовыми блоками строго в формате ${FENCE}lang:relative/path (например ${FENCE}tsx:src/App.tsx) с полным актуальным содержимым файла.`,
      "Git-ветка: main, изменено файлов: 3.",
      "Текущий открытый файл в IDE: src/App.tsx",
      FENCE,
      "x".repeat(5000),
      FENCE,
      `Режим Автоправки: студия автоматически применит кодовые блоки ${FENCE}lang:relative/path в файлы проекта (с откатом в 1 клик).`,
    ]);
  });

  it("leaves out the stack when empty, Git outside a repository, and the project when there is none", () => {
    expect(
      buildSystemPrompt({
        project: { name: "p", path: "C:\\p", stack: "" },
        git: { isRepo: false, branch: "", changedFiles: 0 },
        openFile: null,
        freedom: "ask",
      }).split("\n"),
    ).toEqual([
      INTRO,
      "Активный локальный проект: p (C:\\p).",
      expect.stringContaining("Перед правками") as string,
      "Режим С вопросами: пользователь подтверждает каждый файл в карточке разрешения перед записью на диск.",
    ]);
    // An open tab is quoted even without a project; Git is only said of a project.
    expect(
      buildSystemPrompt({
        project: null,
        git: { isRepo: true, branch: "main", changedFiles: 1 },
        openFile: { relPath: "notes.md", text: "a" },
        freedom: "plan",
      }),
    ).toBe(
      [
        INTRO,
        "Текущий открытый файл в IDE: notes.md",
        FENCE,
        "a",
        FENCE,
        "Режим План: только анализ и чёткий пошаговый план (1., 2., 3.), локальные файлы не изменяются автоматически.",
      ].join("\n"),
    );
  });
});

describe("buildTurnMessages", () => {
  it("sends the prompt, the last 12 earlier messages and the request: never more than 14", () => {
    const history = Array.from({ length: 30 }, (_, at) => ({
      role: at % 2 === 0 ? ("user" as const) : ("assistant" as const),
      content: `m${at}`,
      error: "ignored",
    }));
    const messages = buildTurnMessages("P", history, "now");
    expect(messages).toHaveLength(14);
    expect(messages[0]).toEqual({ role: "system", content: "P" });
    expect(messages[1]).toEqual({ role: "user", content: "m18" });
    expect(messages[12]).toEqual({ role: "assistant", content: "m29" });
    expect(messages[13]).toEqual({ role: "user", content: "now" });
    expect(buildTurnMessages("P", [], "first")).toHaveLength(2);
  });
});
