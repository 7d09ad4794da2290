import type { AccountInfo, DeviceInfo, UsageWindow } from "../../gateway/accountTypes";
import { fillText, textGroup } from "../../i18n";

const ACCOUNT_FIGURES = textGroup("accountTab");

/**
 * The plan chip of the account card: the label, the plan and its multiplier.
 *
 * @example planChip("Тариф", { plan: "Pro", plan_multiplier: "×5" }) // "Тариф Pro · ×5"
 */
export function planChip(
  label: string,
  account: Pick<AccountInfo, "plan" | "plan_multiplier">,
): string {
  return `${label} ${account.plan} · ${account.plan_multiplier}`;
}

/**
 * The limits card's title line.
 *
 * @example planTitle({ plan: "Pro", plan_multiplier: "×5" }) // "Тариф Pro (×5)"
 */
export function planTitle(account: Pick<AccountInfo, "plan" | "plan_multiplier">): string {
  return fillText(ACCOUNT_FIGURES.planTitle, {
    plan: account.plan,
    multiplier: account.plan_multiplier,
  });
}

/**
 * The price and renewal line under the plan.
 *
 * @example planRenewal({ plan_amount_display: "1 990 ₽ / мес", renews_at: "1 июля" })
 * // "1 990 ₽ / мес · продление 1 июля"
 */
export function planRenewal(
  account: Pick<AccountInfo, "plan_amount_display" | "renews_at">,
): string {
  return fillText(ACCOUNT_FIGURES.renewal, {
    amount: account.plan_amount_display,
    date: account.renews_at,
  });
}

/**
 * The bonus chip.
 *
 * @example bonusChip(50) // "Бонус: +50 ед."
 */
export function bonusChip(bonus: number): string {
  return fillText(ACCOUNT_FIGURES.bonus, { bonus });
}

/**
 * A quota window's figures as the gateway reports them.
 *
 * @example windowFigures({ used_units: 12, limit_units: 300, used_percent: 4, resets_in: "4 ч" })
 * // "12 / 300 (4%) · сброс через 4 ч"
 */
export function windowFigures(
  window: Pick<UsageWindow, "used_units" | "limit_units" | "used_percent" | "resets_in">,
): string {
  return fillText(ACCOUNT_FIGURES.window, {
    used: window.used_units,
    limit: window.limit_units,
    percent: window.used_percent,
    resets: window.resets_in,
  });
}

/**
 * How far a window's bar is filled, in per cent: the used share held to 0–100,
 * so an overrun fills the bar and no more.
 *
 * @example barPercent(130) // 100
 */
export function barPercent(usedPercent: number): number {
  return Math.min(100, Math.max(0, usedPercent));
}

/**
 * The devices the devices tab lists: the fetched list when it has any, else
 * the account's own list, in both cases without the devices disconnected on
 * this screen (the account's list is only refreshed later, and would bring a
 * removed device back).
 *
 * @example shownDevices([], { ide_connections: [a, b] }, new Set([a.id])) // [b]
 */
export function shownDevices(
  fetched: readonly DeviceInfo[],
  account: Pick<AccountInfo, "ide_connections"> | null,
  removedIds: ReadonlySet<string>,
): DeviceInfo[] {
  const source = fetched.length > 0 ? fetched : (account?.ide_connections ?? []);
  return source.filter((device) => !removedIds.has(device.id));
}
