import { buildSystemPrompt, buildTurnMessages } from "../../../agent/systemPrompt";
import type { AppState } from "../../../shell/appState";
import { activeSession } from "../../../shell/sessions";
import { promptContext } from "../../../shell/store/turns";

/**
 * The characters the next turn of the active session sends: the system prompt
 * (with the attached files and the repository map, `attachedText`), the
 * conversation that goes with it and the draft, as the turn builds them.
 */
export function nextTurnChars(state: AppState, attachedText: string): number {
  const session = activeSession(state.sessions, state.activeSessionId);
  // The prompt without the attached part, which joins it on a line of its own.
  const prompt = buildSystemPrompt(promptContext(state, session?.freedom ?? "ask"));
  const attached = attachedText === "" ? 0 : attachedText.length + 1;
  const messages = buildTurnMessages("", session?.messages ?? [], state.draft.trim());
  return (
    prompt.length + attached + messages.reduce((sum, message) => sum + message.content.length, 0)
  );
}

/**
 * The draft without the "@" typed at `at`, once the picker attached a file in
 * its place; unchanged when that character is no longer an "@".
 *
 * @example withoutMention("see @", 4) // "see "
 */
export function withoutMention(draft: string, at: number): string {
  return draft.charAt(at) === "@" ? draft.slice(0, at) + draft.slice(at + 1) : draft;
}

/**
 * Where an "@" that opens the picker was just typed: one character added, an
 * "@" at the caret, at the start or after a blank (so an e-mail address does
 * not open it); null otherwise.
 *
 * @example typedMention("see ", "see @", 5) // 4
 * @example typedMention("me", "me@", 3) // null
 */
export function typedMention(before: string, after: string, caret: number): number | null {
  if (after.length !== before.length + 1 || caret < 1) return null;
  const at = caret - 1;
  if (after.charAt(at) !== "@") return null;
  if (after.slice(0, at) + after.slice(at + 1) !== before) return null;
  return at === 0 || /\s/.test(after.charAt(at - 1)) ? at : null;
}
