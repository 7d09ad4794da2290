import type { AccountInfo } from "../../gateway/accountTypes";
import { DECK_TEXT } from "./deckTexts";

/** The letter of the account's round badge: the first character of the name, upper-cased. */
export function accountInitial(name: string): string {
  const first = Array.from(name.trim())[0];
  return first ? first.toLocaleUpperCase() : "?";
}

/**
 * The line under the account's name: the plan, then " · 5ч: " and the used
 * share of the five-hour window. Without a known window only the plan is
 * shown, rather than a made-up figure.
 *
 * @example planLine({ plan: "Pro", five_hour_window: { used_percent: 42, … } }) // "Pro · 5ч: 42%"
 */
export function planLine(account: Pick<AccountInfo, "plan" | "five_hour_window">): string {
  const window = account.five_hour_window;
  return window ? `${account.plan} · ${DECK_TEXT.window5h} ${window.used_percent}%` : account.plan;
}
