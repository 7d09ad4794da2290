import { runTerminalCommand } from "../../bridge";
import { entryFromFailure, entryFromResult } from "../terminalEntry";
import type { StoreAccess } from "./storeAccess";

export type TerminalAccess = Pick<StoreAccess, "state" | "set" | "now"> & {
  reloadGitStatusOf: (root: string) => Promise<void>;
};

/**
 * Runs one command line in the active project folder and appends what it
 * printed to the terminal's history; the Git status follows. Refused while
 * a command runs: the running flag belongs to one command at a time.
 */
export async function runInTerminal(access: TerminalAccess, command: string): Promise<void> {
  if (access.state().terminalRunning) return;
  const project = access.state().activeProject;
  const root = project?.path ?? "";
  access.set({ terminalRunning: true });
  try {
    const result = await runTerminalCommand(root, command);
    const entry = entryFromResult(command, root, result, access.now());
    access.set((state) => ({ terminalEntries: [...state.terminalEntries, entry] }));
    if (project) await access.reloadGitStatusOf(project.path);
  } catch (error) {
    const entry = entryFromFailure(command, root, error, access.now());
    access.set((state) => ({ terminalEntries: [...state.terminalEntries, entry] }));
  } finally {
    access.set({ terminalRunning: false });
  }
}
