// @vitest-environment node
import { describe, expect, it } from "vitest";
import { extractPlanSteps, StreamingPlanSteps, type PlanStepStatus } from "./planSteps";

const FENCE = "```";
const TWO_STEPS = "Сделаю так:\n1. Разобрать структуру\n2. Написать тесты\n";
const block = (code: string) => `${FENCE}ts\n${code}\n${FENCE}\n`;
const openBlock = `${FENCE}ts\nconst partial = 1;\n`;

const titles = (text: string) => extractPlanSteps(text, false).map((step) => step.title);
const statuses = (text: string, streaming: boolean) =>
  extractPlanSteps(text, streaming).map((step) => step.status);

describe("extractPlanSteps: steps and their fields", () => {
  it("numbers the ids with the prefix and keeps done in step with the status", () => {
    expect(extractPlanSteps(TWO_STEPS, true, "msg-7")).toEqual([
      { id: "msg-7-0", title: "Разобрать структуру", done: true, status: "done" },
      { id: "msg-7-1", title: "Написать тесты", done: false, status: "in_progress" },
    ]);
    expect(extractPlanSteps(TWO_STEPS, false).map((step) => step.id)).toEqual(["plan-0", "plan-1"]);
  });

  it.each([
    { name: "an empty text", text: "" },
    { name: "prose only", text: "Готово, изменений не требуется.\n\nВсё работает." },
    { name: "bullets outside a plan", text: "- первый пункт\n* второй пункт\n• третий пункт" },
  ])("finds no steps in $name", ({ text }) => {
    expect(extractPlanSteps(text, true)).toEqual([]);
    expect(extractPlanSteps(text, false)).toEqual([]);
  });

  it("cleans titles of bold markers, code spans and runs of blanks", () => {
    expect(titles("1.   Обновить **парсер**   и `lineDiff`\tв  модуле  \n")).toEqual([
      "Обновить парсер и lineDiff в модуле",
    ]);
    // An unpaired marker stays.
    expect(titles("2) Шаг со ** звёздочками и `кодом")).toEqual(["Шаг со ** звёздочками и `кодом"]);
  });

  it("reads lines ended by CR LF", () => {
    expect(titles("## План\r\n- Первый шаг\r\n1. Второй шаг\r\n")).toEqual([
      "Первый шаг",
      "Второй шаг",
    ]);
  });

  it("keeps the first 8 steps", () => {
    const text = Array.from({ length: 12 }, (_, at) => `${at + 1}. Шаг номер ${at + 1}`).join("\n");
    const steps = extractPlanSteps(text, false);
    expect(steps).toHaveLength(8);
    expect(steps.at(-1)?.title).toBe("Шаг номер 8");
  });
});

describe("extractPlanSteps: which lines are steps", () => {
  it.each([
    { name: "numbered with a dot", line: "1. Разобрать структуру", title: "Разобрать структуру" },
    { name: "numbered with a parenthesis", line: "12) Собрать проект", title: "Собрать проект" },
    { name: "indented numbered", line: "   3.  Сделать", title: "Сделать" },
    { name: "checkbox with -", line: "- [ ] Тесты", title: "Тесты" },
    { name: "checkbox with * and X", line: "* [X] Анализ", title: "Анализ" },
    { name: "checkbox of 3 characters", line: "- [x] Фон", title: "Фон" },
    { name: "numbered of 4 characters", line: "1. Тест", title: "Тест" },
    { name: "numbered of 160 characters", line: `1. ${"я".repeat(160)}`, title: "я".repeat(160) },
    // Characters outside the BMP count once: 160 of them are 320 UTF-16 units.
    { name: "160 emoji", line: `1. ${"😀".repeat(160)}`, title: "😀".repeat(160) },
    { name: "numbered of 3 characters", line: "1. Шаг", title: null },
    { name: "checkbox of 2 characters", line: "- [ ] Ок", title: null },
    { name: "numbered of 161 characters", line: `1. ${"я".repeat(161)}`, title: null },
    { name: "161 emoji", line: `1. ${"😀".repeat(161)}`, title: null },
    { name: "numbered of 200 characters", line: `1. ${"a".repeat(200)}`, title: null },
    { name: "number without a blank", line: "1.5 килограмма муки", title: null },
    { name: "checkbox without a blank inside", line: "- [] Пустой флажок", title: null },
  ])("$name", ({ line, title }) => {
    expect(titles(`Текст до\n${line}\nТекст после`)).toEqual(title === null ? [] : [title]);
  });

  it("never takes numbered lines inside code blocks", () => {
    const inCode = `${FENCE}md\n1. Не шаг кода\n2. Тоже не шаг\n${FENCE}`;
    expect(titles(`${inCode}\n1. Настоящий шаг\nтекст ${FENCE}\n2. В открытом блоке`)).toEqual([
      "Настоящий шаг",
    ]);
    // Inline fences on one line are a block as well.
    expect(titles(`1. Шаг один ${FENCE}2. а${FENCE} 2. хвост`)).toEqual(["Шаг один", "хвост"]);
  });

  it.each([
    { heading: "## План работ", plan: true },
    { heading: "# ПЛАН", plan: true },
    { heading: "#### Шаги:", plan: true },
    { heading: "### этапы реализации", plan: true },
    { heading: "## Задачи", plan: true },
    { heading: "## Steps", plan: true },
    { heading: "## Checklist", plan: true },
    { heading: "## Roadmap-2025", plan: true },
    { heading: "## Tasks", plan: true },
    { heading: "## Schritte", plan: true },
    { heading: "## Pasos", plan: true },
    { heading: "## 计划", plan: true },
    { heading: "## 步骤：", plan: true },
    { heading: "**Plan:**", plan: true },
    { heading: "**План** на сегодня", plan: true },
    { heading: "## Planning", plan: false },
    { heading: "## План_работ", plan: false },
    { heading: "## План2", plan: false },
    { heading: "## 计划书", plan: false },
    { heading: "## Мой план", plan: false },
    { heading: "## Notes", plan: false },
    { heading: "##### План", plan: false },
    { heading: "##План", plan: false },
    { heading: "** План**", plan: false },
    { heading: `**План ${"и".repeat(70)}**`, plan: false },
  ])("bullets under $heading are steps: $plan", ({ heading, plan }) => {
    const text = `${heading}\n- Разобрать структуру\n* Написать тесты\n• Проверить сборку\n`;
    expect(titles(text)).toEqual(
      plan ? ["Разобрать структуру", "Написать тесты", "Проверить сборку"] : [],
    );
  });

  it("ends a plan section at the next heading that names no plan", () => {
    const text = [
      "## Шаги",
      "- Первый шаг",
      "",
      "**Примечание**",
      "- Второй шаг",
      "## Заметки",
      "- Не шаг",
      "3. Всё же шаг",
      "**Steps**",
      "- Снова шаг",
    ].join("\n");
    expect(titles(text)).toEqual(["Первый шаг", "Второй шаг", "Всё же шаг", "Снова шаг"]);
  });

  it("takes a short bullet under a plan heading as no step", () => {
    expect(titles("## План\n- Ок\n- Хорошо")).toEqual(["Хорошо"]);
  });
});

describe("extractPlanSteps: states", () => {
  const both = (first: PlanStepStatus, second: PlanStepStatus) => [first, second];

  it.each([
    { name: "finished", text: TWO_STEPS, streaming: false, expected: both("done", "done") },
    {
      name: "finished with code",
      text: TWO_STEPS + openBlock,
      streaming: false,
      expected: both("done", "done"),
    },
    {
      name: "streaming without code",
      text: TWO_STEPS,
      streaming: true,
      expected: both("done", "in_progress"),
    },
    {
      name: "streaming with an open block and none finished",
      text: TWO_STEPS + openBlock,
      streaming: true,
      expected: both("in_progress", "pending"),
    },
    {
      name: "streaming with one finished block and an open one",
      text: TWO_STEPS + block("a()") + openBlock,
      streaming: true,
      expected: both("done", "in_progress"),
    },
    {
      name: "streaming with more finished blocks than steps",
      text: TWO_STEPS + block("a()") + block("b()") + block("c()"),
      streaming: true,
      expected: both("done", "in_progress"),
    },
    {
      name: "finished with a checked and an unchecked checkbox",
      text: "- [x] Анализ\n- [ ] Тесты",
      streaming: false,
      expected: both("done", "pending"),
    },
    {
      name: "finished with two unchecked checkboxes",
      text: "- [ ] Анализ\n- [ ] Тесты",
      streaming: false,
      expected: both("done", "done"),
    },
  ])("$name", ({ text, streaming, expected }) => {
    expect(statuses(text, streaming)).toEqual(expected);
  });

  it("keeps a checked checkbox done while streaming", () => {
    const text = "- [ ] Первый\n- [x] Второй\n- [ ] Третий\n1. Четвёртый\n";
    expect(statuses(text + openBlock, true)).toEqual(["in_progress", "done", "pending", "pending"]);
    expect(statuses(text, true)).toEqual(["done", "done", "done", "in_progress"]);
    // Finished: only unchecked checkboxes wait; a numbered item is done.
    expect(statuses(text, false)).toEqual(["pending", "done", "pending", "done"]);
  });
});

describe("StreamingPlanSteps", () => {
  // Pieces that make plans, headings, code blocks (split anywhere) and line ends.
  const PIECES = [
    "## План\n",
    "**Steps:**\n",
    "## Итог\n",
    "1. Разобрать структуру\n",
    "2) Написать тесты",
    "- [x] Готово\n",
    "- [ ] Ещё нет\n",
    "- пункт списка\n",
    "• шаг с точкой\n",
    "```ts:src/a.ts\nconst a = 1;\n",
    "```\n",
    "``",
    "`",
    "\r\n",
    "\n",
    "текст ",
    "3. 😀😀😀😀 эмодзи\n",
  ];

  /** A small deterministic generator, so that a failure repeats. */
  function random(seed: number) {
    let state = seed;
    return (below: number) => {
      state = (state * 1_103_515_245 + 12_345) % 2_147_483_648;
      return state % below;
    };
  }

  it("gives what a whole reading gives after every fragment, for random replies cut anywhere", () => {
    for (let seed = 1; seed <= 300; seed += 1) {
      const next = random(seed);
      let text = "";
      const length = 1 + next(30);
      for (let i = 0; i < length; i += 1) text += PIECES[next(PIECES.length)] ?? "";
      const steps = new StreamingPlanSteps("r");
      let at = 0;
      while (at < text.length) {
        const end = Math.min(text.length, at + 1 + next(12));
        const prefix = text.slice(0, end);
        expect(
          steps.append(text.slice(at, end)),
          `seed ${seed} at ${end}: ${JSON.stringify(prefix)}`,
        ).toEqual(extractPlanSteps(prefix, true, "r"));
        at = end;
      }
    }
  });
});
