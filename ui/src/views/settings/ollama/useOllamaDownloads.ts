import { useEffect, useState } from "react";

import { OllamaDownloads } from "./ollamaDownloads";

/**
 * The downloads of one settings screen: they outlive a switch between tabs,
 * and every download still running is cancelled when the screen goes away.
 */
export function useOllamaDownloads(): OllamaDownloads {
  const [downloads] = useState(() => new OllamaDownloads());
  useEffect(
    () => () => {
      downloads.abortAll();
    },
    [downloads],
  );
  return downloads;
}
