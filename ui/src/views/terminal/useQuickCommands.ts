import { useEffect } from "react";

import { useAppState, useAppStore } from "../../shell/AppStoreContext";
import { FALLBACK_QUICK_COMMANDS } from "../../shell/quickCommands";

/**
 * The quick commands of the active project, worked out again whenever its
 * tree is reloaded; the fixed ones when the project suggests none.
 */
export function useQuickCommands(): readonly string[] {
  const store = useAppStore();
  const tree = useAppState((state) => state.fileTree);
  const path = useAppState((state) => state.activeProject?.path ?? "");
  const commands = useAppState((state) => state.terminalQuickCommands);
  useEffect(() => {
    void store.loadQuickCommands();
  }, [store, tree, path]);
  return commands.length > 0 ? commands : FALLBACK_QUICK_COMMANDS;
}
