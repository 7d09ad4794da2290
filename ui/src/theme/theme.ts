export type Theme = "dark" | "light";

/** A stored theme counts only when it is exactly one of the two names. */
export function parseTheme(value: unknown): Theme | null {
  return value === "dark" || value === "light" ? value : null;
}

/** Puts the palette on the document root, where the style variables hang. */
export function applyTheme(theme: Theme): void {
  document.documentElement.dataset["theme"] = theme;
}

/**
 * Tells the stylesheets whether frames are drawn in software: there, effects
 * that are drawn again on every frame (a blurred backdrop) are left out.
 */
export function applyPaintMode(software: boolean): void {
  document.documentElement.dataset["paint"] = software ? "software" : "gpu";
}
