import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

import { I18nProvider, LocaleState } from "../../i18n";
import { BUILTIN_MODELS } from "../../models/builtinModels";
import type { SessionChoice } from "../../shell/sessions";
import { Composer, type ComposerProps } from "./Composer";

afterEach(() => {
  cleanup();
});

const CHOICE: SessionChoice = { modelId: "auto", reasoningEffort: "auto", freedom: "ask" };

function renderComposer(overrides: Partial<ComposerProps> = {}, locale = new LocaleState("ru")) {
  const props: ComposerProps = {
    draft: "",
    onDraftChange: vi.fn(),
    onSubmit: vi.fn(),
    onStop: vi.fn(),
    running: false,
    models: BUILTIN_MODELS,
    installedModelNames: [],
    ollamaOnline: false,
    choice: CHOICE,
    onChoiceChange: vi.fn(),
    onConfigureLocal: vi.fn(),
    ...overrides,
  };
  render(
    <I18nProvider state={locale}>
      <Composer {...props} />
    </I18nProvider>,
  );
  return props;
}

/** Puts a button at a place in a window of a size, as the browser would report them. */
function layout(testId: string, top: number, windowHeight: number, left = 600) {
  const button = screen.getByTestId(testId);
  vi.spyOn(button, "getBoundingClientRect").mockReturnValue(
    DOMRect.fromRect({ x: left, y: top, width: 120, height: 30 }),
  );
  vi.spyOn(window, "innerHeight", "get").mockReturnValue(windowHeight);
  vi.spyOn(window, "innerWidth", "get").mockReturnValue(1280);
  return button;
}

const stopped = vi.fn();
/** A composer whose draft and running flag a test changes between renders. */
function SendBar(props: { draft: string; running: boolean; showsStreaming?: boolean }) {
  return (
    <Composer
      {...props}
      onDraftChange={() => undefined}
      onSubmit={() => undefined}
      onStop={stopped}
      models={BUILTIN_MODELS}
      installedModelNames={[]}
      ollamaOnline={false}
      choice={CHOICE}
      onChoiceChange={() => undefined}
      onConfigureLocal={() => undefined}
    />
  );
}

describe("Composer: text and sending", () => {
  it.each([
    ["Enter on a draft sends it", "сделай тесты", false, false, true, true],
    ["Enter on a blank draft does nothing", "  \n ", false, false, false, true],
    ["Enter while a turn runs does nothing", "ещё", true, false, false, true],
    ["Shift+Enter breaks the line", "строка", false, true, false, false],
  ])("%s", (_name, draft, running, shiftKey, sends, prevented) => {
    const props = renderComposer({ draft, running });
    const area = screen.getByRole("textbox");
    const notPrevented = fireEvent.keyDown(area, { key: "Enter", shiftKey });
    expect(props.onSubmit).toHaveBeenCalledTimes(sends ? 1 : 0);
    expect(notPrevented).toBe(!prevented);
  });

  it("hands typed text to the draft", () => {
    const props = renderComposer();
    fireEvent.change(screen.getByRole("textbox"), { target: { value: "привет" } });
    expect(props.onDraftChange).toHaveBeenCalledWith("привет");
  });

  it("enables the send button only for a non-blank draft and swaps it for stop while streaming", () => {
    const { rerender } = render(<SendBar draft=" " running={false} />);
    expect(screen.getByTitle("Отправить (Enter)")).toBeDisabled();
    rerender(<SendBar draft="текст" running={false} />);
    expect(screen.getByTitle("Отправить (Enter)")).toBeEnabled();
    rerender(<SendBar draft="текст" running />);
    expect(screen.queryByTitle("Отправить (Enter)")).toBeNull();
    fireEvent.click(screen.getByTitle("Остановить генерацию"));
    expect(stopped).toHaveBeenCalledTimes(1);
    // A surface that does not show the stream keeps a send button, idle while a turn runs.
    rerender(<SendBar draft="текст" running showsStreaming={false} />);
    expect(screen.getByTitle("Отправить (Enter)")).toBeDisabled();
    expect(screen.queryByTitle("Остановить генерацию")).toBeNull();
  });

  it("shows the context badge and the project button only when given; compact hides its label", () => {
    const onPickProject = vi.fn();
    renderComposer({ contextBadge: "Проект: demo", onPickProject });
    expect(screen.getByTestId("composer-badge")).toHaveTextContent("Проект: demo");
    fireEvent.click(screen.getByTitle("Выбрать папку проекта"));
    expect(onPickProject).toHaveBeenCalledTimes(1);
    expect(screen.getByTitle("Выбрать папку проекта")).toHaveTextContent("Проект");
    cleanup();
    renderComposer({ compact: true, onPickProject });
    expect(screen.getByTitle("Выбрать папку проекта")).toHaveTextContent("");
    expect(screen.queryByTestId("composer-badge")).toBeNull();
    cleanup();
    renderComposer();
    expect(screen.queryByTitle("Выбрать папку проекта")).toBeNull();
  });

  it("keeps the text area three rows (two compact) with its height bounds", () => {
    renderComposer();
    expect(screen.getByRole("textbox")).toHaveAttribute("rows", "3");
    expect(screen.getByRole("textbox")).toHaveStyle({ minHeight: "62px", maxHeight: "210px" });
    cleanup();
    renderComposer({ compact: true });
    expect(screen.getByRole("textbox")).toHaveAttribute("rows", "2");
    expect(screen.getByRole("textbox")).toHaveStyle({ minHeight: "42px", maxHeight: "130px" });
  });
});

describe("Composer: popovers", () => {
  it("keeps one popover open at a time; its button closes it again", () => {
    renderComposer();
    fireEvent.click(screen.getByTestId("model-button"));
    expect(screen.getByTestId("model-popover")).toBeInTheDocument();
    fireEvent.click(screen.getByTestId("reasoning-button"));
    expect(screen.queryByTestId("model-popover")).toBeNull();
    expect(screen.getByTestId("reasoning-popover")).toBeInTheDocument();
    fireEvent.click(screen.getByTestId("reasoning-button"));
    expect(screen.queryByTestId("reasoning-popover")).toBeNull();
  });

  it("closes on a press outside the composer and the popover, and on Escape", () => {
    renderComposer();
    fireEvent.click(screen.getByTestId("autonomy-button"));
    fireEvent.mouseDown(screen.getByTestId("autonomy-popover"));
    fireEvent.mouseDown(screen.getByRole("textbox"));
    expect(screen.getByTestId("autonomy-popover")).toBeInTheDocument();
    fireEvent.mouseDown(document.body);
    expect(screen.queryByTestId("autonomy-popover")).toBeNull();
    fireEvent.click(screen.getByTestId("autonomy-button"));
    fireEvent.keyDown(document, { key: "Escape" });
    expect(screen.queryByTestId("autonomy-popover")).toBeNull();
    // Escape gives the focus back to the button, even when the list had it.
    fireEvent.click(screen.getByTestId("model-button"));
    expect(document.activeElement?.tagName).toBe("INPUT");
    fireEvent.keyDown(document.activeElement ?? document, { key: "Escape" });
    expect(screen.queryByTestId("model-popover")).toBeNull();
    expect(document.activeElement).toBe(screen.getByTestId("model-button"));
  });

  it.each([
    // A composer at the bottom of the window (the Deck) prefers up and opens up.
    ["reasoning near the bottom, preferring down", "reasoning", "down", 740, 800, "above"],
    // The start screen's composer with room below opens its model list downwards.
    ["model on the start screen", "model", "down", 300, 900, "below"],
    ["autonomy near the top, preferring up", "autonomy", "up", 90, 900, "below"],
  ] as const)("opens %s on the right side", (_name, kind, direction, top, height, side) => {
    renderComposer({ direction });
    fireEvent.click(layout(`${kind}-button`, top, height));
    expect(screen.getByTestId(`${kind}-popover`)).toHaveAttribute("data-side", side);
  });

  it("places the popover again when the window is resized or anything scrolls", () => {
    renderComposer({ direction: "down" });
    const button = layout("reasoning-button", 300, 900);
    fireEvent.click(button);
    const popover = screen.getByTestId("reasoning-popover");
    expect(popover).toHaveAttribute("data-side", "below");
    vi.spyOn(window, "innerHeight", "get").mockReturnValue(420);
    act(() => {
      window.dispatchEvent(new Event("resize"));
    });
    expect(popover).toHaveAttribute("data-side", "above");
    vi.spyOn(button, "getBoundingClientRect").mockReturnValue(
      DOMRect.fromRect({ x: 600, y: 100, width: 120, height: 30 }),
    );
    act(() => {
      document.body.dispatchEvent(new Event("scroll"));
    });
    expect(popover).toHaveAttribute("data-side", "below");
    expect(popover.style.top).toBe("138px");
  });

  it("chooses an effort and an autonomy mode through their popovers", () => {
    const props = renderComposer();
    fireEvent.click(screen.getByTestId("reasoning-button"));
    const efforts = within(screen.getByTestId("reasoning-popover")).getAllByRole("option");
    expect(efforts.map((row) => row.textContent)).toEqual([
      "Авто 1xАдаптивный баланс скорости и глубины",
      "Низкий 1xМгновенные ответы без лишних шагов",
      "Средний 1.25xСтруктурированный анализ задачи",
      "Высокий 1.5xГлубокое проектирование и проверка крайних случаев",
      "Ультра 2xМаксимальные рассуждения для сложной архитектуры",
    ]);
    fireEvent.click(efforts[3] as HTMLElement);
    expect(props.onChoiceChange).toHaveBeenLastCalledWith({ reasoningEffort: "high" });
    expect(screen.queryByTestId("reasoning-popover")).toBeNull();

    fireEvent.click(screen.getByTestId("autonomy-button"));
    const popover = screen.getByTestId("autonomy-popover");
    expect(popover).toHaveTextContent("Режим автономности");
    fireEvent.click(within(popover).getByText("Автоправки"));
    expect(props.onChoiceChange).toHaveBeenLastCalledWith({ freedom: "auto" });
    expect(screen.queryByTestId("autonomy-popover")).toBeNull();
  });

  it.each([
    ["ask", "С вопросами", "Запрашивает разрешение в чате перед каждым изменением файла"],
    [
      "auto",
      "Автоправки",
      "Применяет правки файлов автоматически без вопросов (с откатом в 1 клик)",
    ],
    ["plan", "План", "Только анализ и план, файлы не меняются"],
  ] as const)(
    "labels the autonomy button for %s, with its hint as title",
    (freedom, label, hint) => {
      renderComposer({ choice: { ...CHOICE, freedom } });
      const button = screen.getByTestId("autonomy-button");
      expect(button).toHaveTextContent(label);
      expect(button).toHaveAttribute("title", hint);
      expect(button).toHaveClass(`zv-autonomy--${freedom}`);
    },
  );

  it("labels the reasoning button with the effort, short in compact form", () => {
    renderComposer({ choice: { ...CHOICE, reasoningEffort: "medium" } });
    expect(screen.getByTitle("Глубина рассуждений (Reasoning Effort)")).toHaveTextContent(
      "Средний",
    );
    cleanup();
    renderComposer({ compact: true, choice: { ...CHOICE, reasoningEffort: "medium" } });
    expect(screen.getByTitle("Глубина рассуждений (Reasoning Effort)")).toHaveTextContent("Средн.");
    cleanup();
    renderComposer({ choice: { ...CHOICE, reasoningEffort: "extreme" } });
    expect(screen.getByTitle("Глубина рассуждений (Reasoning Effort)")).toHaveTextContent("Авто");
  });
});

describe("Composer: model picker", () => {
  it.each([
    ["claude-5.5", false, [], "Claude Opus 5.5", false, false],
    ["claude-5.5", true, [], "Opus 5.5", false, false],
    ["unknown-model", false, [], "Smart Auto", false, false],
    ["local-devstral", false, ["devstral:latest"], "Devstral0×", true, true],
    ["local-devstral", true, [], "Devstral", false, false],
  ] as const)(
    "the button for %s (compact %s) reads %j",
    (modelId, compact, installed, text, dot, chip) => {
      renderComposer({ compact, installedModelNames: installed, choice: { ...CHOICE, modelId } });
      const button = screen.getByTestId("model-button");
      expect(button).toHaveTextContent(text, { normalizeWhitespace: true });
      expect(within(button).queryByTitle("Установлена в локальном Ollama") !== null).toBe(dot);
      expect(within(button).queryByText("0×") !== null).toBe(chip);
    },
  );

  it("searches name, vendor, id, tag and memory hint, and counts the matches", () => {
    renderComposer();
    fireEvent.click(screen.getByTestId("model-button"));
    const search = screen.getByPlaceholderText("Поиск среди моделей…");
    expect(search).toHaveFocus();
    fireEvent.change(search, { target: { value: "  ANTHROPIC " } });
    expect(screen.getByTestId("model-match-count")).toHaveTextContent("4");
    expect(screen.queryByTestId("model-group-local")).toBeNull();
    fireEvent.change(search, { target: { value: "vram" } });
    const local = screen.getByTestId("model-group-local");
    expect(screen.queryByTestId("model-group-cloud")).toBeNull();
    for (const row of within(local).getAllByRole("option")) expect(row).toHaveTextContent("VRAM");
    fireEvent.change(search, { target: { value: "no such model" } });
    expect(screen.getByText("Модели не найдены")).toBeInTheDocument();
    expect(screen.getByTestId("model-match-count")).toHaveTextContent("0");
  });

  it("lists cloud rows with context and multiplier, local rows installed first with the Ollama state", () => {
    const props = renderComposer({
      installedModelNames: ["qwen3:4b", "devstral:latest"],
      ollamaOnline: true,
      choice: { ...CHOICE, modelId: "claude-5.5" },
    });
    fireEvent.click(screen.getByTestId("model-button"));
    const cloud = screen.getByTestId("model-group-cloud");
    expect(within(cloud).getByText("Облачные модели")).toBeInTheDocument();
    const opus = cloud.querySelector('[data-model-id="claude-5.5"]') as HTMLElement;
    expect(opus).toHaveTextContent("Claude Opus 5.5");
    expect(opus).toHaveTextContent("1M");
    expect(opus).toHaveTextContent("10×");
    expect(opus).toHaveAttribute("aria-selected", "true");

    const local = screen.getByTestId("model-group-local");
    expect(within(local).getByTitle("Ollama запущен на этом ПК")).toBeInTheDocument();
    const ids = within(local)
      .getAllByRole("option")
      .map((row) => row.getAttribute("data-model-id"));
    expect(ids.slice(0, 2)).toEqual(["local-qwen3-light", "local-devstral"]);
    expect(within(local).getAllByTitle("Установлена в Ollama")).toHaveLength(2);

    fireEvent.click(within(local).getByText("Настроить"));
    expect(props.onConfigureLocal).toHaveBeenCalledTimes(1);
    expect(screen.queryByTestId("model-popover")).toBeNull();
  });

  it("selects a model, closes, and starts the next opening with an empty search", () => {
    const props = renderComposer();
    fireEvent.click(screen.getByTestId("model-button"));
    fireEvent.change(screen.getByPlaceholderText("Поиск среди моделей…"), {
      target: { value: "grok" },
    });
    fireEvent.click(screen.getByText("Grok 4.7"));
    expect(props.onChoiceChange).toHaveBeenCalledWith({ modelId: "grok-4.7" });
    expect(screen.queryByTestId("model-popover")).toBeNull();
    fireEvent.click(screen.getByTestId("model-button"));
    expect(screen.getByPlaceholderText("Поиск среди моделей…")).toHaveValue("");
    expect(screen.getByTitle("Ollama не запущен")).toBeInTheDocument();
  });

  it("translates the autonomy texts while the fixed texts stay Russian", () => {
    renderComposer({}, new LocaleState("de"));
    expect(screen.getByTestId("autonomy-button")).not.toHaveTextContent("С вопросами");
    expect(screen.getByTitle("Отправить (Enter)")).toBeInTheDocument();
  });
});
