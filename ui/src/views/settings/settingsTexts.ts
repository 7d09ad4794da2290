// Fixed texts of the settings screen, shown as they are in every language.

/** The palette cards' preview labels. */
export const PALETTE_PREVIEW_LABEL = { dark: "Warm Charcoal", light: "Warm Paper" } as const;
