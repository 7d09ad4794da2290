import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

import { I18nProvider, LocaleState } from "../../i18n";
import { BUILTIN_MODELS } from "../../models/builtinModels";
import { ChatPanel, type ChatPanelProps } from "./ChatPanel";
import type { ChatReply } from "./chatMessage";

afterEach(() => {
  cleanup();
});

function renderPanel(
  messages: ChatReply[],
  activeTabName: string | null,
  running = false,
): ChatPanelProps {
  const props: ChatPanelProps = {
    session: { title: "Починить вход", messages },
    activeTabName,
    composer: {
      draft: "",
      onDraftChange: vi.fn(),
      onSubmit: vi.fn(),
      onStop: vi.fn(),
      running,
      models: BUILTIN_MODELS,
      installedModelNames: [],
      ollamaOnline: false,
      choice: { modelId: "claude-sonnet-5.5", reasoningEffort: "ultra", freedom: "plan" },
      onChoiceChange: vi.fn(),
      onConfigureLocal: vi.fn(),
    },
    view: {
      models: BUILTIN_MODELS,
      hasProject: false,
      fileEditActions: {
        approveFileEdit: vi.fn(),
        approveFileEditAndEnableAuto: vi.fn(),
        rejectFileEdit: vi.fn(),
        rollbackFileEdit: vi.fn(),
        openFileEditInIde: vi.fn(),
      },
      onApplyCode: vi.fn(),
    },
  };
  render(
    <I18nProvider state={new LocaleState("ru")}>
      <ChatPanel {...props} />
    </I18nProvider>,
  );
  return props;
}

describe("ChatPanel", () => {
  it.each([
    [
      "App.tsx",
      "Починить вход@App.tsx",
      "Агент видит открытый файл App.tsx. Попросите объяснить фрагмент, исправить баг или дописать модуль.",
      "Файл: App.tsx",
    ],
    [
      null,
      "Починить вход",
      "Агент видит открытый файл проекта. Попросите объяснить фрагмент, исправить баг или дописать модуль.",
      null,
    ],
  ])("with the tab %j shows its header, invitation and badge", (tab, header, invitation, badge) => {
    renderPanel([], tab);
    const panel = screen.getByTestId("chat-panel");
    expect(panel.querySelector("header")?.textContent).toBe(header);
    expect(screen.getByTestId("chat-panel-empty").textContent).toBe(invitation);
    if (badge === null) expect(screen.queryByTestId("composer-badge")).toBeNull();
    else expect(screen.getByTestId("composer-badge")).toHaveTextContent(badge);
  });

  it("holds a compact composer without a project button, its popovers opening upwards", () => {
    renderPanel([], "App.tsx");
    const composer = screen.getByTestId("composer");
    expect(composer).toHaveClass("zv-composer--compact");
    expect(
      within(composer).getByPlaceholderText("Спросите агента про открытый файл…"),
    ).toBeInTheDocument();
    expect(within(composer).queryByTitle("Выбрать папку проекта")).toBeNull();
    expect(screen.getByTestId("model-button")).toHaveTextContent("Sonnet 5.5");
    expect(screen.getByTestId("reasoning-button")).toHaveTextContent("Ультра");
    vi.spyOn(screen.getByTestId("model-button"), "getBoundingClientRect").mockReturnValue(
      DOMRect.fromRect({ x: 1000, y: 500, width: 100, height: 28 }),
    );
    vi.spyOn(window, "innerHeight", "get").mockReturnValue(800);
    fireEvent.click(screen.getByTestId("model-button"));
    expect(screen.getByTestId("model-popover")).toHaveAttribute("data-side", "above");
  });

  it("shows the conversation in compact form, code applicable to the open tab, stop while running", () => {
    const props = renderPanel(
      [
        { id: "u1", role: "user", content: "Что тут?", createdAt: 1, isStreaming: false },
        {
          id: "a1",
          role: "assistant",
          content: "Вот:\n```ts\nx()\n```",
          createdAt: 2,
          modelId: "claude-sonnet-5.5",
          isStreaming: true,
        },
      ],
      "App.tsx",
      true,
    );
    expect(screen.queryByTestId("chat-panel-empty")).toBeNull();
    expect(screen.getByTestId("message-view")).toHaveClass("zv-messages--compact");
    expect(screen.getByTestId("assistant-message")).toHaveTextContent("Sonnet 5.5");
    fireEvent.click(screen.getByText("Применить в файл"));
    expect(props.view.onApplyCode).toHaveBeenCalledWith("x()", "ts", null, expect.any(Function));
    fireEvent.click(screen.getByTitle("Остановить генерацию"));
    expect(props.composer.onStop).toHaveBeenCalledTimes(1);
  });
});
