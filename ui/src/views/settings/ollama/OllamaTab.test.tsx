import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

import { startGatewayDouble, type GatewayDouble } from "../../../../../tools/gateway-double.mjs";
import {
  startOllamaDouble,
  type OllamaDouble,
  type OllamaScript,
} from "../../../../../tools/ollama-double.mjs";
import { OLLAMA_DOWNLOAD_URL } from "../../../agent/turnFailure";
import { App } from "../../../App";
import { removeTestBridge } from "../../../bridge/testBridge";
import { signInWithPassword } from "../../../gateway/accountApi";
import { CLOSED_PORT_URL } from "../../../gateway/testChunks";
import { listOllamaModels } from "../../../models/ollamaClient";
import { DEFAULT_OLLAMA_URL, OLLAMA_URL_KEY } from "../../../models/ollamaUrl";
import { AppStore } from "../../../shell/appStore";
import { installTestCore, settle, stateReaches } from "../../../shell/testCore";
import { COPIED_MS } from "./OllamaTab";

const ACCOUNT = { name: "Анна", email: "anna@example.test", password: "secret-1" };
let gateway: GatewayDouble;
let ollama: OllamaDouble;
let token: string;

beforeAll(async () => {
  [gateway, ollama] = await Promise.all([
    startGatewayDouble({ sitePort: null }),
    startOllamaDouble(),
  ]);
  gateway.control({ reset: true, accounts: [ACCOUNT] });
  token = (await signInWithPassword(gateway.url, ACCOUNT.email, ACCOUNT.password)).token;
});
afterAll(() => Promise.all([gateway.close(), ollama.close()]));
beforeEach(() => {
  localStorage.clear();
});
afterEach(() => {
  vi.useRealTimers();
  removeTestBridge();
});

/**
 * Boots the whole interface signed in, with the runtime double in the given
 * state (or an address where nothing answers), and opens the local-model tab.
 */
async function openTab(script: OllamaScript = {}, address?: string) {
  ollama.control({ reset: true, pullDelayMs: 5, ...script });
  localStorage.setItem(OLLAMA_URL_KEY, address ?? ollama.url);
  const core = installTestCore({ kv: { gateway_url: gateway.url, auth_token: token } });
  const store = new AppStore({ wait: () => Promise.resolve() });
  render(<App store={store} />);
  await act(() => stateReaches(store, (state) => !state.booting && state.authenticated));
  act(() => {
    store.openSettings("ollama");
  });
  await act(() => settle(60));
  return { core, store, tab: screen.getByTestId("settings-ollama") };
}

const card = (id: string) => screen.getByTestId(`ollama-card-${id}`);
const banner = () => screen.getByTestId("settings-banner");
const addressField = () => screen.getByTestId<HTMLInputElement>("ollama-address");
const installedOnServer = async () => (await listOllamaModels(ollama.url)).tags;
const pulls = () => ollama.requests().filter((request) => request.path === "/api/pull");

function typeAddress(text: string) {
  fireEvent.change(addressField(), { target: { value: text } });
}

describe("runtime status and address", () => {
  it.each<[string, OllamaScript, string | undefined, string, boolean]>([
    [
      "two models",
      { installed: ["qwen3:4b", "devstral"] },
      undefined,
      "Ollama запущен · 2 мод.",
      true,
    ],
    ["no models", { installed: [] }, undefined, "Ollama запущен", true],
    ["nothing answering", {}, CLOSED_PORT_URL, "Не обнаружен", false],
  ])("with %s the pill reads its state", async (_, script, address, text, online) => {
    await openTab(script, address);
    const pill = screen.getByTestId("ollama-status");
    expect(pill).toHaveTextContent(text);
    expect(pill.querySelector(".zv-dot")).toHaveClass(online ? "zv-dot--green" : "zv-dot--amber");
    expect(screen.getByTestId("ollama-dot")).toHaveClass(online ? "zv-dot--green" : "zv-dot--grey");
  });

  it("shows the heading and the four steps, and opens the download page", async () => {
    const { core, tab } = await openTab();
    expect(within(tab).getByRole("heading")).toHaveTextContent("Локальный Ollama");
    expect(tab).toHaveTextContent(
      "Запускайте Qwen 3.5, Llama 4, DeepSeek-R1, Gemma 3, Devstral и Phi-4 прямо на своём ПК — 0× квоты и 100% приватно оффлайн.",
    );
    const steps = tab.querySelectorAll(".zv-ollama__step");
    expect([...steps].map((step) => step.textContent)).toEqual([
      `1Скачайте OllamaУстановите и запустите с ${OLLAMA_DOWNLOAD_URL}`,
      "2Выберите модельПодберите по метке RAM/VRAM (Light для 8 ГБ)",
      "3Загрузите в 1 кликНажмите «Скачать» ниже или ollama pull <tag>",
      "4Выберите 0× в чатеПереключите модель в чате — работает оффлайн",
    ]);
    fireEvent.click(screen.getByTestId("ollama-download-page"));
    expect(core.bridge.openUrl).toHaveBeenCalledWith(OLLAMA_DOWNLOAD_URL);
  });

  it.each([
    ["the double without a scheme", (url: string) => url.replace("http://", ""), "ok"],
    ["an address where nothing answers", () => "127.0.0.1:9", "err"],
  ] as const)("checks %s and keeps the normalised address", async (_, typed, kind) => {
    const { store } = await openTab({ installed: ["devstral"] }, DEFAULT_OLLAMA_URL);
    const address = typed(ollama.url);
    typeAddress(`  ${address} `);
    expect(screen.getByTestId("ollama-reset")).toBeInTheDocument();
    fireEvent.click(screen.getByTestId("ollama-check"));
    await waitFor(() => {
      expect(banner()).toHaveAttribute("data-kind", kind);
    });
    expect(banner()).toHaveTextContent(
      kind === "ok"
        ? `Ollama запущен (${address}) · обнаружено моделей: 1`
        : `Ollama не обнаружен по адресу ${address}. Запустите Ollama и повторите проверку.`,
    );
    const normalised = `http://${address}`;
    expect(store.getState().ollamaUrl).toBe(normalised);
    expect(localStorage.getItem(OLLAMA_URL_KEY)).toBe(normalised);
    // The field follows the shell's address.
    expect(addressField().value).toBe(normalised);
    expect(screen.getByTestId("ollama-status")).toHaveTextContent(
      kind === "ok" ? "Ollama запущен · 1 мод." : "Не обнаружен",
    );
  });

  it("disables the check while it runs and checks the default address for an empty field", async () => {
    const { store } = await openTab({}, CLOSED_PORT_URL);
    ollama.control({ answers: [{ path: "/api/tags", delayMs: 300, json: { models: [] } }] });
    typeAddress(ollama.url);
    const check = screen.getByTestId("ollama-check");
    fireEvent.click(check);
    expect(check).toBeDisabled();
    expect(check.querySelector(".zv-ollama__spin")).not.toBeNull();
    await waitFor(() => {
      expect(check).toBeEnabled();
    });
    expect(check.querySelector(".zv-ollama__spin")).toBeNull();
    expect(banner()).toHaveTextContent(`Ollama запущен (${ollama.url}) · обнаружено моделей: 0`);

    typeAddress("   ");
    fireEvent.click(check);
    await waitFor(() => {
      expect(check).toBeEnabled();
    });
    // Whether a runtime answers there depends on the machine; the address is what matters.
    expect(banner()).toHaveTextContent(DEFAULT_OLLAMA_URL);
    expect(store.getState().ollamaUrl).toBe(DEFAULT_OLLAMA_URL);
    expect(localStorage.getItem(OLLAMA_URL_KEY)).toBe(DEFAULT_OLLAMA_URL);
  });

  it("hides the reset link for the default address and resets to it", async () => {
    const { store } = await openTab();
    expect(screen.getByTestId("ollama-reset")).toHaveTextContent("Сбросить на 127.0.0.1:11434");
    typeAddress("  http://127.0.0.1:11434  ");
    expect(screen.queryByTestId("ollama-reset")).toBeNull();
    typeAddress("127.0.0.1:11434");
    fireEvent.click(screen.getByTestId("ollama-reset"));
    expect(addressField().value).toBe(DEFAULT_OLLAMA_URL);
    expect(screen.queryByTestId("ollama-reset")).toBeNull();
    expect(store.getState().ollamaUrl).toBe(DEFAULT_OLLAMA_URL);
    expect(localStorage.getItem(OLLAMA_URL_KEY)).toBe(DEFAULT_OLLAMA_URL);
  });
});

describe("catalogue", () => {
  const installed = [
    "devstral",
    "mistral:7b",
    { name: "llama3.1:8b-instruct-q8_0", size: 8_500_000_000 },
  ];

  it.each([
    ["all", ["qwen", "llama", "deepseek", "gemma", "mistral", "phi"], 18, true],
    ["installed", ["mistral"], 2, true],
    ["light", ["qwen", "llama", "gemma", "phi"], 5, false],
    ["code", ["qwen", "deepseek", "gemma", "mistral"], 7, false],
  ] as const)("the filter %s shows %j", async (filter, families, cards, others) => {
    await openTab({ installed });
    expect(screen.getByTestId("ollama-filter-all")).toHaveTextContent("Все (18)");
    expect(screen.getByTestId("ollama-filter-installed")).toHaveTextContent("Установленные (2)");
    fireEvent.click(screen.getByTestId(`ollama-filter-${filter}`));
    expect(screen.getByTestId(`ollama-filter-${filter}`)).toHaveAttribute("aria-pressed", "true");
    const groups = screen.getAllByTestId(/^ollama-group-/);
    expect(groups.map((group) => group.dataset["testid"])).toEqual(
      families.map((id) => `ollama-group-${id}`),
    );
    expect(screen.getAllByTestId(/^ollama-card-/)).toHaveLength(cards);
    expect(screen.queryByTestId("ollama-others") !== null).toBe(others);
  });

  it("with the filter for code shows Devstral alone in its family, installed and choosable", async () => {
    await openTab({ installed });
    fireEvent.click(screen.getByTestId("ollama-filter-code"));
    const mistral = screen.getByTestId("ollama-group-mistral");
    expect(mistral).toHaveTextContent("Mistral / Devstral");
    const cards = within(mistral).getAllByTestId(/^ollama-card-/);
    expect(cards.map((element) => element.dataset["testid"])).toEqual([
      "ollama-card-local-devstral",
    ]);
    const devstral = card("local-devstral");
    expect(devstral).toHaveAttribute("data-installed", "true");
    expect(within(devstral).getByTestId("ollama-installed")).toHaveTextContent("Установлена");
    expect(within(devstral).getByRole("button", { name: "Выбрать" })).toBeInTheDocument();
    expect(within(devstral).queryByRole("button", { name: "Скачать" })).toBeNull();
  });

  it("shows a card's chips, glyphs and tagline", async () => {
    await openTab({ installed: [] });
    const qwen = card("local-qwen3-light");
    expect(qwen).toHaveTextContent("Qwen 3 Light (4B)");
    expect(qwen).toHaveTextContent("~3 ГБ RAMLight0×");
    expect(qwen).toHaveTextContent("Быстрая и лёгкая модель Qwen 3 для ноутбуков с 8 ГБ RAM");
    expect(within(qwen).getByTitle("Поддерживает рассуждения")).toBeInTheDocument();
    expect(within(card("local-mistral-7b")).queryByTitle("Поддерживает рассуждения")).toBeNull();
    expect(within(qwen).getByTestId("ollama-copy")).toHaveTextContent("ollama pull qwen3:4b");
    expect(within(qwen).getByTestId("ollama-copy")).toHaveAttribute("title", "Скопировать команду");
    expect(screen.getByTestId("settings-ollama")).toHaveTextContent(
      "Все модели расходуют 0× квоты",
    );
  });

  it.each<[string, OllamaScript, boolean, boolean]>([
    ["nothing installed", { installed: [] }, true, false],
    ["only an unknown model", { installed: ["my-model"] }, false, true],
    ["a catalogue model", { installed: ["qwen3:4b"] }, false, false],
  ])(
    "with %s the installed filter shows the empty card or the other models",
    async (_, script, empty, others) => {
      await openTab(script);
      fireEvent.click(screen.getByTestId("ollama-filter-installed"));
      const none = screen.queryByTestId("ollama-none-installed");
      expect(none !== null).toBe(empty);
      if (none)
        expect(none).toHaveTextContent(
          "Установленные локальные модели не обнаружены" +
            "Запустите Ollama и переключите фильтр на «Все», чтобы скачать любую модель в 1 клик.",
        );
      expect(screen.queryByTestId("ollama-others") !== null).toBe(others);
    },
  );

  it("lists the installed models the catalogue does not know", async () => {
    await openTab({
      tags: [
        { name: "devstral:latest", size: 1 },
        { name: "my-model:latest", size: 4_800_000_000 },
        { name: "tiny:latest", size: 900_000_000 },
        { name: "nosize:latest" },
      ],
    });
    const others = screen.getByTestId("ollama-others");
    expect(others).toHaveTextContent("Другие модели на вашем ПК (3)");
    expect(others).toHaveTextContent("Автоматически обнаружены в локальном Ollama");
    expect(
      within(others)
        .getAllByTestId(/^ollama-other-/)
        .map((element) => element.textContent),
    ).toEqual([
      "my-model:latest~4.5 ГБ · 0× квотыГотоваУдалитьВыбрать",
      "tiny:latest~858 МБ · 0× квотыГотоваУдалитьВыбрать",
      "nosize:latestЛокальная модель · 0× квотыГотоваУдалитьВыбрать",
    ]);
  });

  it("deletes an installed model only after the question, and the list follows", async () => {
    await openTab({ installed: ["devstral", "my-model:latest"] });
    const other = screen.getByTestId("ollama-other-my-model:latest");
    fireEvent.click(within(other).getByTestId("ollama-delete"));
    expect(other).toHaveTextContent("Удалить модель my-model:latest из Ollama?");
    // "Отмена" keeps the model.
    fireEvent.click(within(other).getByRole("button", { name: "Отмена" }));
    expect(await installedOnServer()).toContain("my-model:latest");

    fireEvent.click(within(other).getByTestId("ollama-delete"));
    fireEvent.click(within(other).getByTestId("ollama-delete-confirm"));
    await waitFor(() => {
      expect(banner()).toHaveTextContent("Модель my-model:latest удалена");
    });
    expect(await installedOnServer()).toEqual(["devstral:latest"]);
    await waitFor(() => {
      expect(screen.queryByTestId("ollama-other-my-model:latest")).toBeNull();
    });
  });
});

describe("choosing a model for the session", () => {
  it.each([
    ["ollama-card-local-devstral", "local-devstral"],
    ["ollama-other-my-model:latest", "local-custom:my-model:latest"],
  ])("%s chooses %s and shows the workspace", async (testId, modelId) => {
    const { store } = await openTab({ installed: ["devstral", "my-model"] });
    fireEvent.click(within(screen.getByTestId(testId)).getByRole("button", { name: "Выбрать" }));
    const state = store.getState();
    expect(state.sessions.find((session) => session.id === state.activeSessionId)?.modelId).toBe(
      modelId,
    );
    expect(state.screen).toBe("workspace");
    expect(state.notice).toBe("Выбрана локальная модель (Ollama · 0×)");
  });
});

describe("downloads", () => {
  it("shows live progress, installs the model and refreshes the list, one download per tag", async () => {
    const { store } = await openTab({
      installed: ["devstral"],
      pullDelayMs: 80,
      pullSizes: { "qwen3:4b": 4800, "phi4-mini": 100 },
    });
    const qwen = card("local-qwen3-light");
    const labels: string[] = [];
    const observer = new MutationObserver(() => {
      const label = qwen.querySelector("[data-testid=ollama-progress-label]")?.textContent;
      if (label && labels.at(-1) !== label) labels.push(label);
    });
    observer.observe(qwen, { subtree: true, childList: true, characterData: true });

    const download = within(qwen).getByRole("button", { name: "Скачать" });
    fireEvent.click(download);
    fireEvent.click(download);
    fireEvent.click(within(card("local-phi4-mini")).getByRole("button", { name: "Скачать" }));
    expect(within(qwen).getByTestId("ollama-progress-label")).toHaveTextContent("Подключение…");
    expect(within(qwen).getByTestId("ollama-progress-bar")).toHaveStyle({ width: "6%" });
    expect(within(qwen).getByRole("button", { name: "Загрузка…" })).toBeDisabled();

    await waitFor(() => {
      expect(within(qwen).getByTestId("ollama-progress-label")).toHaveTextContent(/^50% · /);
    });
    expect(within(qwen).getByTestId("ollama-progress-bar")).toHaveStyle({ width: "50%" });
    await waitFor(
      () => {
        expect(qwen).toHaveAttribute("data-installed", "true");
        expect(card("local-phi4-mini")).toHaveAttribute("data-installed", "true");
      },
      { timeout: 3000 },
    );
    observer.disconnect();

    expect(labels.slice(0, 2)).toEqual(["Подключение…", "Подготовка загрузки…"]);
    // Percent, then the sizes in the interface's language (speed and time left follow once known).
    const downloading = labels
      .filter((label) => /^\d+% · /.test(label))
      .map((label) => label.replace(/[\u00a0\u202f]/g, " "));
    expect(downloading.map((label) => label.split(" · ")[0])).toEqual([
      "25%",
      "50%",
      "75%",
      "100%",
    ]);
    expect(downloading[0]?.startsWith("25% · 1,2 кБ из 4,8 кБ")).toBe(true);
    expect(within(qwen).queryByTestId("ollama-progress")).toBeNull();
    expect(within(qwen).getByRole("button", { name: "Выбрать" })).toBeInTheDocument();
    expect(pulls().map((request) => JSON.parse(request.body) as unknown)).toEqual([
      { name: "qwen3:4b", stream: true },
      { name: "phi4-mini", stream: true },
    ]);
    await waitFor(() => {
      expect(banner()).toHaveTextContent(
        /^Модель (qwen3:4b|phi4-mini) успешно установлена и готова к работе \(0×\)!$/,
      );
    });
    expect(banner()).toHaveAttribute("data-kind", "ok");
    expect(store.getState().ollamaModels.map((model) => model.name)).toEqual([
      "devstral:latest",
      expect.stringMatching(/^(qwen3:4b|phi4-mini:latest)$/),
      expect.stringMatching(/^(qwen3:4b|phi4-mini:latest)$/),
    ]);
    expect(screen.getByTestId("ollama-status")).toHaveTextContent("Ollama запущен · 3 мод.");
    expect(screen.getByTestId("ollama-filter-installed")).toHaveTextContent("Установленные (3)");
  });

  it("cancels a running download", async () => {
    const { store } = await openTab({ installed: [], pullDelayMs: 150, pullSteps: 40 });
    const qwen = card("local-qwen3-light");
    fireEvent.click(within(qwen).getByRole("button", { name: "Скачать" }));
    await waitFor(() => {
      expect(within(qwen).getByTestId("ollama-progress-label")).toHaveTextContent(/^\d+% · /);
    });
    fireEvent.click(within(qwen).getByTitle("Отменить загрузку"));
    await waitFor(() => {
      expect(banner()).toHaveTextContent("Загрузка qwen3:4b отменена.");
    });
    expect(banner()).toHaveAttribute("data-kind", "ok");
    expect(within(qwen).queryByTestId("ollama-progress")).toBeNull();
    expect(within(qwen).queryByTestId("ollama-error")).toBeNull();
    expect(within(qwen).getByRole("button", { name: "Скачать" })).toBeEnabled();
    await act(() => settle(400));
    expect(await installedOnServer()).toEqual([]);
    expect(store.getState().ollamaModels).toEqual([]);
  });

  it("keeps a download across tabs and cancels it when the settings screen goes away", async () => {
    const { store } = await openTab({ installed: [], pullDelayMs: 100, pullSteps: 8 });
    fireEvent.click(within(card("local-qwen3-light")).getByRole("button", { name: "Скачать" }));
    fireEvent.click(screen.getByTestId("settings-tab-appearance"));
    fireEvent.click(screen.getByTestId("settings-tab-ollama"));
    expect(within(card("local-qwen3-light")).getByTestId("ollama-progress")).toBeInTheDocument();

    fireEvent.click(screen.getByTestId("settings-back"));
    expect(store.getState().screen).not.toBe("settings");
    act(() => {
      store.openSettings("ollama");
    });
    const qwen = card("local-qwen3-light");
    expect(within(qwen).queryByTestId("ollama-progress")).toBeNull();
    expect(within(qwen).getByRole("button", { name: "Скачать" })).toBeEnabled();
    // Left alone, the download would have finished by now.
    await act(() => settle(1200));
    // The server saw the connection go and installed nothing; no banner speaks of it.
    expect(await installedOnServer()).toEqual([]);
    expect(screen.queryByTestId("settings-banner")).toBeNull();
  });

  it.each<[string, OllamaScript, string | undefined, string]>([
    [
      "an error line",
      { pullFailures: { "qwen3:4b": "pull model manifest: file does not exist" } },
      undefined,
      "pull model manifest: file does not exist",
    ],
    [
      "an HTTP error",
      { answers: [{ method: "POST", path: "/api/pull", status: 500, body: "boom" }] },
      undefined,
      "Ошибка загрузки qwen3:4b: boom",
    ],
    [
      "no runtime",
      {},
      CLOSED_PORT_URL,
      `Не удалось подключиться к Ollama (${CLOSED_PORT_URL}). Убедитесь, что Ollama запущен.`,
    ],
  ])(
    "shows %s in the card and the banner, and offers the download again",
    async (_, script, address, text) => {
      await openTab({ installed: [], ...script }, address);
      const qwen = card("local-qwen3-light");
      fireEvent.click(within(qwen).getByRole("button", { name: "Скачать" }));
      await waitFor(() => {
        expect(within(qwen).getByTestId("ollama-error")).toHaveTextContent(text);
      });
      expect(within(qwen).getByTestId("ollama-error").textContent).toBe(text);
      expect(within(qwen).queryByTestId("ollama-progress")).toBeNull();
      expect(banner()).toHaveAttribute("data-kind", "err");
      expect(banner().textContent).toBe(text);
      // A new attempt replaces the error with its progress.
      fireEvent.click(within(qwen).getByRole("button", { name: "Скачать" }));
      expect(within(qwen).queryByTestId("ollama-error")).toBeNull();
      expect(within(qwen).getByTestId("ollama-progress-label")).toHaveTextContent("Подключение…");
      await act(() => settle(200));
    },
  );
});

describe("copying the command", () => {
  it.each([
    ["a working clipboard", true],
    ["a clipboard that refuses", false],
  ])("with %s shows the check mark only after a copy", async (_, works) => {
    await openTab({ installed: [] });
    const written: string[] = [];
    Object.defineProperty(navigator, "clipboard", {
      configurable: true,
      value: {
        writeText: (text: string) => {
          if (!works) return Promise.reject(new DOMException("denied", "NotAllowedError"));
          written.push(text);
          return Promise.resolve();
        },
      },
    });
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    const copy = within(card("local-deepseek-r1-8b")).getByTestId("ollama-copy");
    await act(async () => {
      fireEvent.click(copy);
      await Promise.resolve();
    });
    expect(written).toEqual(works ? ["ollama pull deepseek-r1:8b"] : []);
    expect(copy).toHaveAttribute("data-copied", String(works));
    expect(screen.queryByTestId("settings-banner")).toBeNull();
    act(() => {
      vi.advanceTimersByTime(COPIED_MS - 1);
    });
    expect(copy).toHaveAttribute("data-copied", String(works));
    act(() => {
      vi.advanceTimersByTime(1);
    });
    expect(copy).toHaveAttribute("data-copied", "false");
  });
});
