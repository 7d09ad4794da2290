import { getNativeBridge } from "./nativeBridge";
import type { CommandArgs, CommandName, CommandResult } from "./types";

/** The rejection of a call made without a native transport. */
export const NO_NATIVE_SHELL_TEXT = "Zelvorant Studio core is not available";

/**
 * Sends one command call to the core. Resolves with the command's result
 * unchanged; a failed command rejects with the core's error text, a plain
 * string.
 */
export function invokeCommand<N extends CommandName>(
  name: N,
  args: CommandArgs<N>,
): Promise<CommandResult<N>> {
  const bridge = getNativeBridge();
  if (bridge === null) return Promise.reject(NO_NATIVE_SHELL_TEXT);
  return bridge.invoke(name, args) as Promise<CommandResult<N>>;
}
