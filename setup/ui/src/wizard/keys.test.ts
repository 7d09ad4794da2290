import { guardPage, isSwallowedKey } from "./keys";

describe("page keys", () => {
  it.each([
    ["F5", false, false, true],
    ["F12", false, false, true],
    ["r", true, false, true],
    ["R", true, false, true],
    ["p", false, true, true],
    ["u", true, false, true],
    ["f", true, false, true],
    ["r", false, false, false],
    ["c", true, false, false],
    ["v", true, false, false],
    ["F4", false, false, false],
  ])("%s (ctrl %s, meta %s) is swallowed: %s", (key, ctrlKey, metaKey, swallowed) => {
    expect(isSwallowedKey({ key, ctrlKey, metaKey })).toBe(swallowed);
  });

  it("suppresses the context menu and swallowed keys until removed", () => {
    const remove = guardPage(window);
    const menu = new MouseEvent("contextmenu", { cancelable: true });
    window.dispatchEvent(menu);
    const reload = new KeyboardEvent("keydown", { key: "F5", cancelable: true });
    window.dispatchEvent(reload);
    const typing = new KeyboardEvent("keydown", { key: "a", cancelable: true });
    window.dispatchEvent(typing);
    expect([menu.defaultPrevented, reload.defaultPrevented, typing.defaultPrevented]).toEqual([
      true,
      true,
      false,
    ]);
    remove();
    const later = new KeyboardEvent("keydown", { key: "F5", cancelable: true });
    window.dispatchEvent(later);
    expect(later.defaultPrevented).toBe(false);
  });
});
