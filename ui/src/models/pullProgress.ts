import type { PullProgress } from "./ollamaTypes";

/**
 * The short label of a download report.
 *
 * @example pullProgressLabel("pulling 9107776d4419", 25) // "downloading 25%"
 * @example pullProgressLabel("pulling manifest", undefined) // "pulling manifest"
 */
export function pullProgressLabel(status: string, percent?: number): string {
  const text = status.trim();
  const lower = text.toLowerCase();
  const known = typeof percent === "number";
  if (lower.startsWith("pulling") && known) return `downloading ${percent}%`;
  if (lower.includes("verifying")) return "verifying";
  if (lower.includes("writing manifest")) return "writing manifest";
  if (lower === "success") return "success";
  if (known) return `${text || "downloading"} ${percent}%`;
  return text || "downloading…";
}

/**
 * Turns the lines of a download into progress reports, remembering the last
 * known percent between them.
 */
export class PullProgressTracker {
  private lastPercent: number | undefined;

  /** The report for one parsed line (already known to carry no `error`). */
  report(line: Record<string, unknown>): PullProgress {
    const status = typeof line["status"] === "string" ? line["status"] : "";
    const completed = typeof line["completed"] === "number" ? line["completed"] : undefined;
    const total = typeof line["total"] === "number" ? line["total"] : undefined;
    const lower = status.toLowerCase();
    let percent: number | undefined;
    if (completed !== undefined && total !== undefined && total > 0) {
      percent = Math.max(0, Math.min(100, Math.round((completed / total) * 100)));
      this.lastPercent = percent;
    } else if (lower.trim() === "success") {
      percent = 100;
      this.lastPercent = percent;
    } else if (lower.includes("verifying") || lower.includes("writing")) {
      percent = Math.max(this.lastPercent ?? 0, 98);
    }
    const progress: PullProgress = {
      status,
      label: pullProgressLabel(status, percent),
      done: lower.trim() === "success",
    };
    if (completed !== undefined) progress.completed = completed;
    if (total !== undefined) progress.total = total;
    if (percent !== undefined) progress.percent = percent;
    return progress;
  }
}
