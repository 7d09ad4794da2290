import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

import type { FileEdit } from "../../agent/fileEdits";
import { streamingReply } from "../../agent/sessionOps";
import { I18nProvider, LocaleState } from "../../i18n";
import { BUILTIN_MODELS } from "../../models/builtinModels";
import type { ChatReply } from "./chatMessage";
import { MessageView, type MessageViewProps } from "./MessageView";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function reply(overrides: Partial<ChatReply> = {}): ChatReply {
  return {
    id: "a1",
    role: "assistant",
    content: "",
    createdAt: 1_000,
    modelId: "claude-5.5",
    reasoningEffort: "high",
    isStreaming: false,
    ...overrides,
  };
}

function actions() {
  return {
    approveFileEdit: vi.fn(),
    approveFileEditAndEnableAuto: vi.fn(),
    rejectFileEdit: vi.fn(),
    rollbackFileEdit: vi.fn(),
    openFileEditInIde: vi.fn(),
  };
}

function renderView(messages: ChatReply[], overrides: Partial<MessageViewProps> = {}) {
  const props: MessageViewProps = {
    messages,
    running: false,
    models: BUILTIN_MODELS,
    hasProject: true,
    fileEditActions: actions(),
    onApplyCode: vi.fn(),
    ...overrides,
  };
  const view = render(
    <I18nProvider state={new LocaleState("ru")}>
      <MessageView {...props} />
    </I18nProvider>,
  );
  const rerender = (next: ChatReply[]) => {
    view.rerender(
      <I18nProvider state={new LocaleState("ru")}>
        <MessageView {...props} messages={next} />
      </I18nProvider>,
    );
  };
  return { props, rerender };
}

describe("MessageView: messages", () => {
  it("shows a user's text as typed, without formatting", () => {
    renderView([
      {
        id: "u1",
        role: "user",
        content: "## не заголовок\n**как есть**",
        createdAt: 1,
        isStreaming: false,
      },
    ]);
    const bubble = screen.getByTestId("user-message");
    expect(bubble.textContent).toBe("## не заголовок\n**как есть**");
    expect(bubble.querySelector("strong, h3")).toBeNull();
  });

  it("animates in only the messages that arrive while it is shown, not those there at opening or read in above", () => {
    const user = (id: string): ChatReply => ({
      id,
      role: "user",
      content: id,
      createdAt: 1,
      isStreaming: false,
    });
    const arrived = () =>
      [...document.querySelectorAll<HTMLElement>(".zv-message--arrived")].map((item) =>
        item.dataset.testid === "user-message" ? item.textContent : "reply",
      );
    const { rerender } = renderView([user("u2"), reply({ id: "a2", content: "ответ" })], {
      conversationId: "s1",
    });
    expect(arrived()).toEqual([]);
    rerender([
      user("u1"),
      reply({ id: "a1", content: "раньше" }),
      user("u2"),
      reply({ id: "a2", content: "ответ" }),
      user("u3"),
      reply({ id: "a3", isStreaming: true }),
    ]);
    expect(arrived()).toEqual(["u3", "reply"]);
  });

  it("keeps a failed reply's partial text with the error and a retry under it", () => {
    const onRetry = vi.fn();
    renderView(
      [
        reply({
          content: "Частичный ответ\n```ts\nlet a",
          error: "Шлюз недоступен\nповторите позже",
          fileEdits: [],
        }),
      ],
      { onRetry },
    );
    const message = screen.getByTestId("assistant-message");
    const error = screen.getByTestId("reply-error");
    expect(error).toHaveTextContent("Шлюз недоступен");
    expect(message).toHaveTextContent("Частичный ответ");
    expect(within(message).getByTestId("code-block")).toBeInTheDocument();
    // The error stands under the text.
    const text = within(message).getByText("Частичный ответ");
    expect(text.compareDocumentPosition(error) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
    fireEvent.click(within(error).getByRole("button", { name: "Повторить" }));
    expect(onRetry).toHaveBeenCalledWith("a1");
  });

  it("offers no retry while a turn runs or without the action", () => {
    const failed = reply({ content: "", error: "Ошибка" });
    renderView([failed], { onRetry: vi.fn(), running: true });
    expect(screen.queryByTestId("reply-retry")).toBeNull();
    cleanup();
    renderView([failed]);
    expect(screen.getByTestId("reply-error")).toHaveTextContent("Ошибка");
    expect(screen.queryByTestId("reply-retry")).toBeNull();
  });

  it.each([
    [
      "the resolved model and label, with the reason",
      {
        resolved_model: "gpt-6-sol",
        resolved_label: "GPT 6 Sol · быстрый",
        route_reason: "Короткая задача",
      },
      false,
      "openai",
      "GPT 6 Sol · быстрый",
      "· Короткая задача",
    ],
    ["the reply's own model without meta", undefined, false, "anthropic", "Claude Opus 5.5", null],
    [
      "the short label in compact form, without the reason",
      { route_reason: "Короткая задача" },
      true,
      "anthropic",
      "Opus 5.5",
      null,
    ],
    [
      "the router and the product name when nothing matches",
      { resolved_model: "mystery" },
      false,
      "router",
      "Zelvorant",
      null,
    ],
  ])("heads a reply with %s", (_name, routeMeta, compact, brand, label, reason) => {
    renderView(
      [
        reply({
          content: "ok",
          ...(routeMeta === undefined ? {} : { routeMeta }),
          modelId: label === "Zelvorant" ? "gone" : "claude-5.5",
        }),
      ],
      { compact },
    );
    const header = screen.getByTestId("assistant-message").querySelector("header") as HTMLElement;
    expect(header.querySelector("[data-brand]")).toHaveAttribute("data-brand", brand);
    expect(header.querySelector(".zv-reply__label")).toHaveTextContent(label);
    const shownReason = header.querySelector(".zv-reply__reason");
    if (reason === null) expect(shownReason).toBeNull();
    else expect(shownReason).toHaveTextContent(reason);
  });
});

describe("MessageView: streaming", () => {
  it("thinks with cycling phases, the effort and a timer until the first text, then types", () => {
    vi.useFakeTimers({ now: 1_000 });
    const { rerender } = renderView([reply({ isStreaming: true })], { running: true });
    const thinking = screen.getByTestId("thinking");
    expect(thinking).toHaveTextContent("Анализирую проект…");
    expect(thinking).toHaveTextContent("Высокий");
    expect(screen.getByTestId("thinking-timer")).toHaveTextContent("0.1с");
    act(() => {
      vi.advanceTimersByTime(2_200);
    });
    expect(thinking).toHaveTextContent("Составляю план…");
    expect(screen.getByTestId("thinking-timer")).toHaveTextContent("2.2с");
    act(() => {
      vi.advanceTimersByTime(4_400);
    });
    expect(thinking).toHaveTextContent("Анализирую проект…");
    expect(screen.queryByTestId("typing")).toBeNull();

    rerender([reply({ isStreaming: true, content: "Начинаю" })]);
    expect(screen.queryByTestId("thinking")).toBeNull();
    expect(screen.getByTestId("typing")).toHaveTextContent("Печатает…");
  });

  it("leaves the effort chip out of the compact thinking indicator", () => {
    renderView([reply({ isStreaming: true })], { compact: true, running: true });
    expect(screen.getByTestId("thinking")).not.toHaveTextContent("Высокий");
  });

  it("shows a block still being written open, with the caret inside it, then as a normal block", () => {
    const text = "Правлю:\n```python\nprint(1)\nprint(2)\n\n";
    const { rerender } = renderView([reply({ isStreaming: true, content: text })], {
      running: true,
    });
    const block = screen.getByTestId("code-block");
    const caret = screen.getByTestId("streaming-caret");
    expect(block).toContainElement(caret);
    expect(caret.closest(".zv-code__line")).toHaveTextContent("print(2)");

    rerender([reply({ isStreaming: false, content: text + "```\nГотово." })]);
    expect(screen.queryByTestId("streaming-caret")).toBeNull();
    const finished = screen.getByTestId("code-block");
    expect(finished.querySelectorAll(".zv-code__line")).toHaveLength(3);
    expect(finished.querySelector(".zv-code__numbers")?.textContent).toBe("1\n2\n3\n");
    expect(screen.getByText("Готово.")).toBeInTheDocument();
  });

  it("puts the caret after the last non-empty line of trailing text", () => {
    renderView([reply({ isStreaming: true, content: "Первая\nВторая\n\n" })], { running: true });
    expect(screen.getByTestId("streaming-caret").parentElement).toHaveTextContent("Вторая");
  });
});

describe("MessageView: plan card", () => {
  const planText = "## План\n1. Разобрать структуру\n2. Написать тесты\n";

  it("estimates the steps while streaming and completes them when the reply ends", () => {
    // A turn gives its streaming reply the steps found so far.
    const { rerender } = renderView([streamingReply(reply({ isStreaming: true }), planText)], {
      running: true,
    });
    const card = screen.getByTestId("plan-card");
    expect(screen.getByTestId("plan-count")).toHaveTextContent("1/2");
    expect(card).toHaveTextContent("Выполняется");
    expect(card.querySelector(".zv-plan__step--active")).toHaveTextContent("Написать тесты");

    rerender([reply({ content: planText })]);
    expect(screen.getByTestId("plan-count")).toHaveTextContent("2/2");
    expect(screen.getByTestId("plan-count")).toHaveClass("zv-chat-chip--ok");
    expect(screen.getByTestId("plan-card")).toHaveTextContent("Готово");
    expect(screen.getByTestId("plan-card").querySelector(".zv-plan__bar")).toHaveStyle({
      width: "100%",
    });
  });

  it("prefers the reply's own steps and folds under its header", () => {
    renderView([
      reply({
        content: planText,
        planSteps: [
          { id: "a1-0", title: "Свой шаг", done: true, status: "done" },
          { id: "a1-1", title: "Ещё шаг", done: false, status: "pending" },
        ],
      }),
    ]);
    const card = screen.getByTestId("plan-card");
    expect(card).toHaveTextContent("Свой шаг");
    expect(card).not.toHaveTextContent("Разобрать структуру");
    expect(screen.getByTestId("plan-count")).toHaveTextContent("1/2");
    expect(card.querySelector(".zv-plan__bar")).toHaveStyle({ width: "50%" });
    fireEvent.click(within(card).getByText("План агента"));
    expect(card).not.toHaveTextContent("Свой шаг");
  });
});

describe("MessageView: formatted text and code", () => {
  it("formats headings, bullets, paragraphs and inline spans, and nothing else", () => {
    renderView([
      reply({
        content:
          "# Не заголовок\n### Малый\n## Большой\n- пункт с **жирным** и `кодом`\nоткрыт ** один",
      }),
    ]);
    const message = screen.getByTestId("assistant-message");
    expect(within(message).getByText("# Не заголовок").tagName).toBe("P");
    expect(within(message).getByText("Малый").tagName).toBe("H4");
    expect(within(message).getByText("Большой").tagName).toBe("H3");
    expect(within(message).getByText("жирным").tagName).toBe("STRONG");
    expect(within(message).getByText("кодом").tagName).toBe("CODE");
    expect(within(message).getByText("открыт ** один").tagName).toBe("P");
  });

  it.each([
    ["css", "#main { color: red }", "zv-tok--keyword"],
    ["python", "# комментарий", "zv-tok--comment"],
    ["rust", "#[derive(Debug)]", "zv-tok--attribute"],
  ])("colours a %s line starting with # by the language", (lang, line, cls) => {
    renderView([reply({ content: "```" + lang + "\n" + line + "\n```" })]);
    const row = screen.getByTestId("code-block").querySelector(".zv-code__line") as HTMLElement;
    expect(row.firstElementChild).toHaveClass(cls);
    expect(row).toHaveTextContent(line);
  });

  it("heads a block with its language and file, numbers its lines and applies it", async () => {
    vi.useFakeTimers();
    const undo = vi.fn(() => Promise.resolve(true));
    const { props } = renderView(
      [reply({ content: "```tsx:src/App.tsx\nconst a = 1;\n\nexport {};\n```" })],
      { onApplyCode: vi.fn(() => Promise.resolve({ undo })) },
    );
    const block = screen.getByTestId("code-block");
    expect(block).toHaveTextContent("TSX");
    expect(block).toHaveTextContent("src/App.tsx");
    expect(block.querySelector(".zv-code__numbers")?.textContent).toBe("1\n2\n3\n");
    // Its lines copy as the code itself: each ends in its line feed, an empty one too.
    expect(block.querySelector(".zv-code__lines")?.textContent).toBe(
      "const a = 1;\n\nexport {};\n",
    );
    fireEvent.click(within(block).getByText("Применить в файл"));
    expect(props.onApplyCode).toHaveBeenCalledWith(
      "const a = 1;\n\nexport {};",
      "tsx",
      "src/App.tsx",
      expect.any(Function),
    );
    // "Применено" only once the write has succeeded.
    expect(within(block).queryByText("Применено")).toBeNull();
    await act(async () => {
      await Promise.resolve();
    });
    expect(within(block).getByText("Применено")).toBeInTheDocument();
    act(() => {
      vi.advanceTimersByTime(1_800);
    });
    expect(within(block).getByText("Применить в файл")).toBeInTheDocument();
    // The write can be taken back.
    await act(async () => {
      fireEvent.click(within(block).getByText("Отменить"));
      await Promise.resolve();
    });
    expect(undo).toHaveBeenCalledTimes(1);
    expect(within(block).queryByText("Отменить")).toBeNull();
  });

  it("a failed apply never reads Применено; a nameless block asks before writing", async () => {
    let asked: Promise<boolean> | undefined;
    const onApplyCode = vi.fn(
      (
        _code: string,
        _lang: string,
        _file: string | null,
        confirm: (name: string) => Promise<boolean>,
      ) => {
        asked = confirm("src/open.ts");
        return asked.then((yes) => (yes ? { undo: () => Promise.resolve(true) } : null));
      },
    );
    renderView([reply({ content: "```ts\nx\n```" })], { onApplyCode });
    const block = screen.getByTestId("code-block");
    fireEvent.click(within(block).getByText("Применить в файл"));
    const question = within(block).getByTestId("code-apply-question");
    expect(question).toHaveTextContent("Заменить содержимое файла src/open.ts?");
    await act(async () => {
      fireEvent.click(within(question).getByText("Отмена"));
      await asked;
    });
    expect(await asked).toBe(false);
    expect(within(block).queryByTestId("code-apply-question")).toBeNull();
    expect(within(block).queryByText("Применено")).toBeNull();

    fireEvent.click(within(block).getByText("Применить в файл"));
    await act(async () => {
      fireEvent.click(within(block).getByText("Записать"));
      await asked;
    });
    expect(within(block).getByText("Применено")).toBeInTheDocument();
  });

  it("copies a block and confirms for 1.6 seconds; a refused copy shows nothing", async () => {
    vi.useFakeTimers();
    const writeText = vi
      .fn()
      .mockResolvedValueOnce(undefined)
      .mockRejectedValueOnce(new Error("denied"));
    Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
    renderView([reply({ content: "```sh\nnpm test\n```" })]);
    const block = screen.getByTestId("code-block");
    await act(async () => {
      fireEvent.click(within(block).getByText("Копировать"));
      await Promise.resolve();
    });
    expect(writeText).toHaveBeenCalledWith("npm test");
    expect(within(block).getByText("Скопировано")).toBeInTheDocument();
    act(() => {
      vi.advanceTimersByTime(1_600);
    });
    await act(async () => {
      fireEvent.click(within(block).getByText("Копировать"));
      await Promise.resolve();
    });
    expect(within(block).queryByText("Скопировано")).toBeNull();
  });

  it.each([
    ["full form with a project", false, true, false, true],
    ["full form with only an editor tab", false, false, true, false],
    ["compact form with only an editor tab", true, false, true, true],
    ["compact form with neither", true, false, false, false],
  ])("offers applying code in the %s", (_name, compact, hasProject, hasEditorTab, offered) => {
    renderView([reply({ content: "```ts\nx\n```" })], { compact, hasProject, hasEditorTab });
    expect(screen.queryByText("Применить в файл") !== null).toBe(offered);
  });
});

describe("MessageView: change cards", () => {
  const change: FileEdit = {
    id: "a1-edit-0",
    relPath: "src/a.ts",
    lang: "ts",
    content: "x",
    lineCount: 1,
    status: "pending",
    previousContent: null,
    fileExistedBefore: false,
    projectPath: "/p",
    projectName: "p",
  };

  it("shows the cards only with a project and calls the actions with the reply's and the change's ids", () => {
    const fileEditActions = actions();
    renderView([reply({ content: "Готово", fileEdits: [change] })], { fileEditActions });
    const card = screen.getByTestId("file-edit-card");
    fireEvent.click(within(card).getByText("Разрешить"));
    fireEvent.click(within(card).getByText("Всегда разрешать (Авто)"));
    fireEvent.click(within(card).getByText("Отклонить"));
    expect(fileEditActions.approveFileEdit).toHaveBeenCalledWith("a1", "a1-edit-0");
    expect(fileEditActions.approveFileEditAndEnableAuto).toHaveBeenCalledWith("a1", "a1-edit-0");
    expect(fileEditActions.rejectFileEdit).toHaveBeenCalledWith("a1", "a1-edit-0");
    cleanup();
    renderView([reply({ content: "Готово", fileEdits: [change] })], { hasProject: false });
    expect(screen.queryByTestId("file-edit-card")).toBeNull();
  });
});

describe("MessageView: scrolling", () => {
  /** A scrolling frame with a fixed height whose content height the test sets. */
  function frame(contentHeight: { value: number }) {
    const scroller = document.createElement("div");
    scroller.setAttribute("data-message-scroll", "");
    document.body.append(scroller);
    Object.defineProperty(scroller, "clientHeight", { value: 400, configurable: true });
    Object.defineProperty(scroller, "scrollHeight", {
      get: () => contentHeight.value,
      configurable: true,
    });
    return scroller;
  }

  function renderIn(scroller: HTMLElement, messages: ChatReply[], running = false) {
    const props: MessageViewProps = {
      messages,
      running,
      models: BUILTIN_MODELS,
      hasProject: true,
      fileEditActions: actions(),
      onApplyCode: vi.fn(),
    };
    const view = render(
      <I18nProvider state={new LocaleState("ru")}>
        <MessageView {...props} />
      </I18nProvider>,
      { container: scroller },
    );
    return (next: ChatReply[], nextRunning = running) => {
      view.rerender(
        <I18nProvider state={new LocaleState("ru")}>
          <MessageView {...props} messages={next} running={nextRunning} />
        </I18nProvider>,
      );
    };
  }

  const user = (id: string): ChatReply => ({
    id,
    role: "user",
    content: id,
    createdAt: 1,
    isStreaming: false,
  });

  it("shows the end on opening, after a send and after a finished reply", () => {
    const height = { value: 2000 };
    const scroller = frame(height);
    const rerender = renderIn(scroller, [user("u1"), reply({ id: "a1", content: "ответ" })]);
    expect(scroller.scrollTop).toBe(2000);

    // The user reads above; a send brings the end back.
    scroller.scrollTop = 100;
    fireEvent.scroll(scroller);
    height.value = 2600;
    rerender(
      [
        user("u1"),
        reply({ id: "a1", content: "ответ" }),
        user("u2"),
        reply({ id: "a2", isStreaming: true }),
      ],
      true,
    );
    expect(scroller.scrollTop).toBe(2600);

    scroller.scrollTop = 100;
    fireEvent.scroll(scroller);
    height.value = 3100;
    rerender(
      [
        user("u1"),
        reply({ id: "a1", content: "ответ" }),
        user("u2"),
        reply({ id: "a2", content: "готово" }),
      ],
      false,
    );
    expect(scroller.scrollTop).toBe(3100);
  });

  it("offers К последнему while away from the end, and it goes back", () => {
    const height = { value: 2000 };
    const scroller = frame(height);
    renderIn(scroller, [user("u1"), reply({ id: "a1", content: "ответ" })]);
    expect(screen.queryByTestId("to-latest")).toBeNull();
    act(() => {
      scroller.scrollTop = 300;
      fireEvent.wheel(scroller, { deltaY: -120 });
      fireEvent.scroll(scroller);
    });
    fireEvent.click(screen.getByRole("button", { name: "К последнему" }));
    expect(scroller.scrollTop).toBe(2000);
    expect(screen.queryByTestId("to-latest")).toBeNull();
  });

  it("asks for earlier messages at the top, draws them above and keeps the view in place", () => {
    // Every drawn message is 100 px high, laid out one under the other.
    const scroller = frame({ value: 0 });
    const drawnItems = () => [...scroller.querySelectorAll(".zv-message-slot, .zv-reply")];
    Object.defineProperty(scroller, "scrollHeight", {
      get: () => drawnItems().length * 100,
      configurable: true,
    });
    const layout = vi
      .spyOn(Element.prototype, "getBoundingClientRect")
      .mockImplementation(function (this: Element) {
        const at = drawnItems().indexOf(this);
        const top = at === -1 ? 0 : at * 100 - scroller.scrollTop;
        return {
          top,
          y: top,
          left: 0,
          x: 0,
          right: 0,
          bottom: top + 100,
          width: 0,
          height: 100,
          toJSON: () => ({}),
        };
      });
    const conversation = (from: number, to: number) =>
      Array.from({ length: to - from }, (_, i) =>
        (from + i) % 2 === 0
          ? user(`u${from + i}`)
          : reply({ id: `a${from + i}`, content: `ответ ${from + i}` }),
      );
    const onLoadOlder = vi.fn();
    const props = (messages: ChatReply[], hasOlder: boolean): MessageViewProps => ({
      messages,
      running: false,
      models: BUILTIN_MODELS,
      hasProject: true,
      fileEditActions: actions(),
      onApplyCode: vi.fn(),
      conversationId: "s1",
      hasOlder,
      onLoadOlder,
    });
    const view = render(
      <I18nProvider state={new LocaleState("ru")}>
        <MessageView {...props(conversation(200, 240), true)} />
      </I18nProvider>,
      { container: scroller },
    );
    expect(onLoadOlder).not.toHaveBeenCalled();
    expect(scroller.scrollTop).toBe(4000);

    act(() => {
      scroller.scrollTop = 100;
      fireEvent.wheel(scroller, { deltaY: -120 });
      fireEvent.scroll(scroller);
    });
    expect(onLoadOlder).toHaveBeenCalledTimes(1);

    // The page before arrives; the part near the top is drawn at once (60
    // more messages, 6000 px above) and the same message stays in view.
    view.rerender(
      <I18nProvider state={new LocaleState("ru")}>
        <MessageView {...props(conversation(0, 240), false)} />
      </I18nProvider>,
    );
    expect(scroller.scrollTop).toBe(6100);
    expect(screen.getByText("ответ 141")).toBeInTheDocument();
    expect(screen.queryByText("ответ 139")).toBeNull();
    expect(screen.getByTestId("to-latest")).toBeInTheDocument();
    // Nothing older remains: no further asking.
    act(() => {
      scroller.scrollTop = 0;
      fireEvent.scroll(scroller);
    });
    expect(onLoadOlder).toHaveBeenCalledTimes(1);
    layout.mockRestore();
  });

  describe("earlier messages drawn above that take their size frames later", () => {
    // The first 60 messages (drawn above) are laid out at an estimate of 160 px
    // until the engine has seen them, then at 50 px; the others are 100 px.
    function laidOut(scroller: HTMLElement) {
      const sizes = { settled: false };
      const items = () => [...scroller.querySelectorAll(".zv-message-slot, .zv-reply")];
      const heightOf = (item: Element) => {
        const index = Number(/\d+/.exec(item.textContent)?.[0]);
        return index >= 60 ? 100 : sizes.settled ? 50 : 160;
      };
      const topOf = (item: Element) => {
        let top = 0;
        for (const other of items()) {
          if (other === item) return top;
          top += heightOf(other);
        }
        return 0;
      };
      Object.defineProperty(scroller, "scrollHeight", {
        get: () => items().reduce((sum, item) => sum + heightOf(item), 0),
        configurable: true,
      });
      vi.spyOn(Element.prototype, "getBoundingClientRect").mockImplementation(function (
        this: Element,
      ) {
        const top = this === scroller ? 0 : topOf(this) - scroller.scrollTop;
        return {
          top,
          y: top,
          left: 0,
          x: 0,
          right: 0,
          bottom: top,
          width: 0,
          height: 0,
        } as DOMRect;
      });
      return { sizes, items };
    }
    const conversation = Array.from({ length: 120 }, (_, i) =>
      i % 2 === 0 ? user(`u${i}`) : reply({ id: `a${i}`, content: `ответ ${i}` }),
    );

    it.each<[string, boolean]>([
      ["settling ten frames later", false],
      ["the engine's own scroll anchoring moving the view meanwhile", true],
    ])("keeps the first message in place: %s", (_name, engineAnchors) => {
      vi.useFakeTimers({ toFake: ["requestAnimationFrame", "cancelAnimationFrame"] });
      const scroller = frame({ value: 0 });
      const { sizes, items } = laidOut(scroller);
      renderIn(scroller, conversation);
      const first = () => items().find((item) => item.textContent.includes("u60")) as Element;
      act(() => {
        scroller.scrollTop = 0;
        fireEvent.scroll(scroller);
      });
      expect(items()).toHaveLength(120);
      const place = () => first().getBoundingClientRect().top;
      expect(place()).toBe(0);
      for (let frames = 0; frames < 10; frames++)
        act(() => {
          vi.advanceTimersToNextFrame();
        });
      const before = scroller.scrollTop;
      sizes.settled = true;
      if (engineAnchors) scroller.scrollTop = before - 60 * 110;
      act(() => {
        vi.advanceTimersToNextFrame();
      });
      expect(place()).toBe(0);
      expect(scroller.scrollTop).toBe(60 * 50);
    });

    it("lets the user move the view at once", () => {
      vi.useFakeTimers({ toFake: ["requestAnimationFrame", "cancelAnimationFrame"] });
      const scroller = frame({ value: 0 });
      const { sizes } = laidOut(scroller);
      renderIn(scroller, conversation);
      act(() => {
        scroller.scrollTop = 0;
        fireEvent.scroll(scroller);
      });
      const held = scroller.scrollTop;
      fireEvent.wheel(scroller, { deltaY: -100 });
      sizes.settled = true;
      for (let frames = 0; frames < 5; frames++)
        act(() => {
          vi.advanceTimersToNextFrame();
        });
      expect(scroller.scrollTop).toBe(held);
    });
  });

  it("draws the latest messages of a long conversation, not all of them", () => {
    const scroller = frame({ value: 100_000 });
    const many = Array.from({ length: 2000 }, (_, at) =>
      at % 2 === 0 ? user(`u${at}`) : reply({ id: `a${at}`, content: `ответ ${at}` }),
    );
    renderIn(scroller, many);
    expect(screen.getAllByTestId("assistant-message").length).toBeLessThanOrEqual(30);
    expect(screen.getByText("ответ 1999")).toBeInTheDocument();
    expect(screen.queryByText("ответ 1")).toBeNull();
  });
});
