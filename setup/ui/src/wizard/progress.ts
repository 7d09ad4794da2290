/** How progress and sizes read on the wizard's screens. */
import type { InstallStages, Texts, UninstallStages } from "../i18n/texts";

const INSTALL_STAGES: readonly (keyof InstallStages)[] = [
  "preparing",
  "extracting",
  "uninstaller",
  "shortcuts",
  "registry",
  "done",
];

const UNINSTALL_STAGES: readonly (keyof UninstallStages)[] = [
  "preparing",
  "removing_files",
  "removing_shortcuts",
  "removing_registry",
  "removing_data",
  "done",
];

/** The install screen's text for a stage; an unknown stage reads as extracting. */
export function installStageText(texts: Texts, stage: string): string {
  const known = INSTALL_STAGES.find((name) => name === stage);
  return texts.installing.stages[known ?? "extracting"];
}

/** The uninstall screen's text for a stage; an unknown stage reads as preparing. */
export function uninstallStageText(texts: Texts, stage: string): string {
  const known = UNINSTALL_STAGES.find((name) => name === stage);
  return texts.uninstall.stages[known ?? "preparing"];
}

/** The four stages of the install checklist, in order. */
export const CHECKLIST_STAGES = ["extracting", "uninstaller", "shortcuts", "registry"] as const;

/**
 * Where a stage stands on the checklist: -1 before it (preparing), 0…3 on a
 * tile, 4 once done, and 0 for a stage the checklist does not know.
 */
export function checklistIndex(stage: string): number {
  if (stage === "preparing") return -1;
  if (stage === "done") return 4;
  const index = CHECKLIST_STAGES.findIndex((name) => name === stage);
  return index === -1 ? 0 : index;
}

export type TileState = "done" | "active" | "pending";

/** A checklist tile's look for the current stage's index. */
export function tileState(tile: number, current: number): TileState {
  if (tile < current) return "done";
  return tile === current ? "active" : "pending";
}

/** The install bar's width in percent: never thinner than 5 %, so it is always seen. */
export function installBarWidth(percent: number): number {
  return Math.max(5, percent);
}

/** The disk space the install needs, e.g. 7,545,344 bytes → "~8 МБ". */
export function diskSpaceText(payloadBytes: number, unit: string): string {
  return `~${Math.max(1, Math.ceil(payloadBytes / 1_048_576))} ${unit}`;
}
