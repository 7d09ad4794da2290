import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";

import { I18nProvider, useI18n } from "./I18nProvider";
import { LanguagePicker } from "./LanguagePicker";
import { LocaleState } from "./localeState";

function Heading() {
  const { t } = useI18n();
  return <h1 title={t("titlebar.settings")}>{t("settings.appearance.title")}</h1>;
}

function setup(initial: "ru" | "de" = "ru") {
  const state = new LocaleState(initial);
  render(
    <I18nProvider state={state}>
      <Heading />
      <LanguagePicker />
      <LanguagePicker compact align="left" />
    </I18nProvider>,
  );
  return state;
}

describe("language picker", () => {
  it("switches every view at once, marks the page and remembers the choice", () => {
    localStorage.clear();
    const state = setup();
    const [full, compact] = screen.getAllByTestId("language-picker") as [HTMLElement, HTMLElement];
    expect(full).toHaveStyle({ width: "168px" });
    expect(compact).toHaveStyle({ width: "148px" });
    const button = within(full).getByRole("button", { name: "Язык интерфейса" });
    expect(button).toHaveTextContent("Русский");

    fireEvent.click(button);
    const list = screen.getByRole("listbox");
    const options = within(list).getAllByRole("option");
    const english = within(list).getByRole("option", { name: "English" });
    expect(options.map((option) => option.textContent)).toEqual([
      "Русский",
      "English",
      "Deutsch",
      "Español",
      "中文",
    ]);
    expect(options.map((option) => option.querySelector("svg") !== null)).toEqual(
      Array(5).fill(true),
    );
    expect(options[0]).toHaveAttribute("aria-selected", "true");

    fireEvent.click(english);
    expect(screen.queryByRole("listbox")).toBeNull();
    expect(state.get()).toBe("en");
    expect(screen.getByRole("heading")).toHaveTextContent("General & Appearance");
    expect(screen.getByRole("heading")).toHaveAttribute("title", "Settings");
    expect(within(compact).getByRole("button")).toHaveTextContent("English");
    expect(within(compact).getByRole("button", { name: "Interface language" })).toBeVisible();
    expect(document.documentElement.lang).toBe("en");
    expect(localStorage.getItem("zv_desktop_locale")).toBe("en");
  });

  it("setting the current language again does nothing", () => {
    const state = setup("de");
    const listener = vi.fn();
    state.subscribe(listener);
    const setItem = vi.spyOn(Storage.prototype, "setItem");
    act(() => {
      state.set("de");
    });
    expect(listener).not.toHaveBeenCalled();
    expect(setItem).not.toHaveBeenCalled();
  });

  it("a storage that cannot be written still switches the language", () => {
    const state = setup();
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("full");
    });
    act(() => {
      state.set("zh");
    });
    expect(screen.getByRole("heading")).toHaveTextContent("通用与外观");
  });

  it("closes on Escape and on a press outside", () => {
    setup();
    const [button] = screen.getAllByRole("button", { name: "Язык интерфейса" }) as [HTMLElement];
    fireEvent.click(button);
    fireEvent.keyDown(document, { key: "Escape" });
    expect(screen.queryByRole("listbox")).toBeNull();
    fireEvent.click(button);
    fireEvent.mouseDown(screen.getByRole("heading"));
    expect(screen.queryByRole("listbox")).toBeNull();
    fireEvent.click(button);
    fireEvent.mouseDown(screen.getByRole("listbox"));
    expect(screen.getByRole("listbox")).toBeInTheDocument();
  });

  it("follows the list box pattern from the keyboard and gives the focus back", () => {
    localStorage.clear();
    const state = setup();
    const [full] = screen.getAllByTestId("language-picker") as [HTMLElement];
    const button = within(full).getByRole("button");
    button.focus();
    fireEvent.keyDown(button, { key: "ArrowDown" });
    const list = screen.getByRole("listbox");
    expect(list).toHaveFocus();
    const activeLabel = () =>
      document.getElementById(list.getAttribute("aria-activedescendant") ?? "")?.textContent;
    // Opens on the current language; the arrows stop at the ends.
    expect(activeLabel()).toBe("Русский");
    fireEvent.keyDown(list, { key: "ArrowUp" });
    expect(activeLabel()).toBe("Русский");
    for (const [key, label] of [
      ["ArrowDown", "English"],
      ["ArrowDown", "Deutsch"],
      ["End", "中文"],
      ["ArrowDown", "中文"],
      ["Home", "Русский"],
      ["e", "English"],
      ["s", "Español"],
    ] as const) {
      fireEvent.keyDown(list, { key });
      expect(activeLabel(), key).toBe(label);
    }
    fireEvent.keyDown(list, { key: "Enter" });
    expect(state.get()).toBe("es");
    expect(screen.queryByRole("listbox")).toBeNull();
    expect(button).toHaveFocus();

    // Escape closes without a choice and the focus goes back to the button.
    fireEvent.click(button);
    fireEvent.keyDown(screen.getByRole("listbox"), { key: "ArrowDown" });
    fireEvent.keyDown(document.activeElement as Element, { key: "Escape" });
    expect(screen.queryByRole("listbox")).toBeNull();
    expect(state.get()).toBe("es");
    expect(button).toHaveFocus();
  });
});
