// What the suites that walk every screen share.

/** Every settings tab, in the order the settings show them. */
export const SETTINGS_TABS = [
  "account",
  "limits",
  "devices",
  "ollama",
  "servers",
  "appearance",
  "about",
  "context",
];
