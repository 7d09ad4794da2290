import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";

import { removeTestBridge } from "../../bridge/testBridge";
import { I18nProvider, LocaleState } from "../../i18n";
import { AppStoreProvider } from "../../shell/AppStoreContext";
import { AppStore } from "../../shell/appStore";
import { installTestCore, pointOllamaNowhere, settle } from "../../shell/testCore";
import { TabBar, tabTarget } from "./TabBar";

const ROOT = "/work/app";
const NAMES = ["a.ts", "b.ts", "c.ts"];

beforeEach(() => {
  localStorage.clear();
  pointOllamaNowhere();
});
afterEach(() => {
  cleanup();
  removeTestBridge();
});

/** The tab bar over a real store with the three files open, the last one active. */
async function openTabs() {
  installTestCore({
    files: Object.fromEntries(NAMES.map((name) => [`${ROOT}/${name}`, `// ${name}\n`])),
  });
  const store = new AppStore({ wait: () => Promise.resolve() });
  render(
    <I18nProvider state={new LocaleState("ru")}>
      <AppStoreProvider store={store}>
        <TabBar />
      </AppStoreProvider>
    </I18nProvider>,
  );
  for (const name of NAMES) await act(() => store.openFile(`${ROOT}/${name}`, name, name));
  await act(() => settle());
  return store;
}

const tabs = () => within(screen.getByTestId("tab-bar")).getAllByRole("tab");
const tabNamed = (name: string) => within(screen.getByTestId("tab-bar")).getByRole("tab", { name });

describe("the tab bar's keys", () => {
  it.each<[string, number, number, number | null]>([
    ["ArrowRight", 0, 3, 1],
    ["ArrowRight", 2, 3, 0],
    ["ArrowLeft", 0, 3, 2],
    ["ArrowLeft", 1, 3, 0],
    ["Home", 2, 3, 0],
    ["End", 0, 3, 2],
    ["ArrowDown", 0, 3, null],
    ["ArrowRight", 0, 0, null],
  ])("%s from tab %i of %i goes to %j", (key, at, count, target) => {
    expect(tabTarget(key, at, count)).toBe(target);
  });

  it("is one Tab stop; arrows, Home and End select and focus; Delete closes and keeps the focus in the list", async () => {
    const store = await openTabs();
    // Only the selected tab takes the Tab key's stop; the close marks take none.
    expect(tabs().map((tab) => tab.tabIndex)).toEqual([-1, -1, 0]);
    expect(screen.getByTestId("tab-bar").querySelectorAll("button")).toHaveLength(1);

    act(() => {
      tabNamed("c.ts").focus();
    });
    fireEvent.keyDown(tabNamed("c.ts"), { key: "ArrowRight" });
    expect(store.getState().activeTabPath).toBe(`${ROOT}/a.ts`);
    expect(document.activeElement).toBe(tabNamed("a.ts"));
    expect(tabs().map((tab) => tab.getAttribute("aria-selected"))).toEqual([
      "true",
      "false",
      "false",
    ]);
    fireEvent.keyDown(tabNamed("a.ts"), { key: "End" });
    expect(document.activeElement).toBe(tabNamed("c.ts"));
    fireEvent.keyDown(tabNamed("c.ts"), { key: "Home" });
    fireEvent.keyDown(tabNamed("a.ts"), { key: "ArrowRight" });
    expect(store.getState().activeTabPath).toBe(`${ROOT}/b.ts`);

    await act(async () => {
      fireEvent.keyDown(tabNamed("b.ts"), { key: "Delete" });
      await settle();
    });
    expect(tabs().map((tab) => tab.textContent)).toEqual(["a.ts", "c.ts"]);
    expect(document.activeElement).toBe(tabNamed("c.ts"));
    expect(tabNamed("c.ts").tabIndex).toBe(0);
  });

  it("closes a tab from its close mark without selecting it", async () => {
    const store = await openTabs();
    await act(async () => {
      fireEvent.click(screen.getByTitle("Закрыть a.ts"));
      await settle();
    });
    expect(tabs().map((tab) => tab.textContent)).toEqual(["b.ts", "c.ts"]);
    expect(store.getState().activeTabPath).toBe(`${ROOT}/c.ts`);
  });
});
