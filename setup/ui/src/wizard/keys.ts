/** The page-wide keys the wizard swallows: no reload, print, view-source, search or inspector. */

export interface KeyPress {
  readonly key: string;
  readonly ctrlKey: boolean;
  readonly metaKey: boolean;
}

const WITH_CONTROL = new Set(["r", "p", "u", "f"]);

/** True for F5, F12, and Ctrl (or Cmd) with R, P, U or F, in any letter case. */
export function isSwallowedKey(press: KeyPress): boolean {
  if (press.key === "F5" || press.key === "F12") return true;
  return (press.ctrlKey || press.metaKey) && WITH_CONTROL.has(press.key.toLowerCase());
}

/** Installs the page-wide guards; returns the function that removes them. */
export function guardPage(target: Window): () => void {
  const onKey = (event: KeyboardEvent): void => {
    if (isSwallowedKey(event)) {
      event.preventDefault();
      event.stopPropagation();
    }
  };
  const onMenu = (event: Event): void => {
    event.preventDefault();
  };
  target.addEventListener("keydown", onKey, true);
  target.addEventListener("contextmenu", onMenu);
  return () => {
    target.removeEventListener("keydown", onKey, true);
    target.removeEventListener("contextmenu", onMenu);
  };
}
