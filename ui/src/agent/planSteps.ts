/** Where a plan step stands. */
export type PlanStepStatus = "done" | "in_progress" | "pending";

/** One step of the plan that an agent's reply lays out. */
export interface PlanStep {
  /** The id prefix, "-", and the step's position from 0. */
  id: string;
  /** The step's text without inline markup and with single blanks. */
  title: string;
  /** Whether `status` is "done"; a session's plan is ticked by flipping it. */
  done: boolean;
  status: PlanStepStatus;
}

/** A reply's plan is short; later items are not steps. */
const MAX_STEPS = 8;
/** A bold plan heading at least this long is a sentence, not a heading. */
const BOLD_HEADING_MAX = 70;
const ITEM_TEXT_MAX = 160;
const CHECKBOX_TEXT_MIN = 3;
const ITEM_TEXT_MIN = 4;

const FENCE = "```";
const COMPLETE_FENCED_BLOCK = /```[\s\S]*?```/g;
const OPEN_FENCED_BLOCK = /```[\s\S]*$/;

const HASH_HEADING = /^#{1,4}\s/;
/**
 * A heading ("#" to "####" and blanks, or bold) whose first word names a plan.
 * The word must end there: a letter, digit or "_" after it makes it another
 * word ("## Planning" is no plan heading).
 */
const PLAN_HEADING =
  /^(?:#{1,4}\s+|\*\*)(?:план|этапы|шаги|задачи|plan|steps|checklist|roadmap|tasks|schritte|pasos|计划|步骤)(?![\p{L}\p{N}_])/iu;
const CHECKBOX_ITEM = /^[-*]\s+\[([\sxX])\]\s+/;
const NUMBERED_ITEM = /^\d+[.)]\s+/;
const BULLET_ITEM = /^[-*•]\s+/;

const BOLD_PAIR = /\*\*([\s\S]*?)\*\*/g;
const CODE_SPAN_PAIR = /`([^`]*)`/g;
const BLANK_RUN = /\s+/g;
const SURROGATE_PAIR = /[\uD800-\uDBFF][\uDC00-\uDFFF]/g;

type CheckState = "checked" | "unchecked" | "none";

interface FoundStep {
  title: string;
  check: CheckState;
}

/**
 * The plan steps of an agent's reply, at most 8, each with its state.
 *
 * Code in fenced blocks is ignored. Checkbox items ("- [x] …", "- [ ] …") and
 * numbered items ("1. …", "2) …") are steps anywhere in the text; bullets
 * ("-", "*", "•") only under a plan heading (such as "## План работ", "## Steps"
 * or "**Plan:**"). Item texts are measured in Unicode code points, so a
 * character outside the Basic Multilingual Plane counts once.
 *
 * While the reply streams, its progress is estimated: with code in the reply,
 * by the number of finished code blocks (the step after them is in progress);
 * without code, every step but the last is done. A finished reply has every
 * step done, except unchecked checkboxes when some checkbox is checked. A
 * checked checkbox is always done.
 *
 * @example
 * extractPlanSteps("## План\n1. Разобрать структуру\n2. Написать тесты", true, "m1")
 * // [ { id: "m1-0", title: "Разобрать структуру", done: true, status: "done" },
 * //   { id: "m1-1", title: "Написать тесты", done: false, status: "in_progress" } ]
 */
export function extractPlanSteps(text: string, streaming: boolean, idPrefix = "plan"): PlanStep[] {
  const found = findSteps(text);
  if (found.length === 0) return [];
  const statuses = stepStatuses(found, text, streaming);
  return found.map((step, position) => {
    const status = statuses[position] ?? "pending";
    return { id: `${idPrefix}-${position}`, title: step.title, done: status === "done", status };
  });
}

function findSteps(text: string): FoundStep[] {
  const prose = text.replace(COMPLETE_FENCED_BLOCK, "\n").replace(OPEN_FENCED_BLOCK, "\n");
  const steps: FoundStep[] = [];
  let inPlan = false;
  for (const rawLine of prose.split(/\r?\n/)) {
    if (steps.length >= MAX_STEPS) break;
    const read = readLine(rawLine, inPlan);
    inPlan = read.inPlan;
    if (read.step) steps.push(read.step);
  }
  return steps;
}

/** One line of prose: the step it gives, and whether the lines after it are under a plan heading. */
function readLine(rawLine: string, inPlan: boolean): { inPlan: boolean; step: FoundStep | null } {
  const line = rawLine.trim();
  if (line === "") return { inPlan, step: null };
  if (HASH_HEADING.test(line)) return { inPlan: PLAN_HEADING.test(line), step: null };
  if (line.startsWith("**") && PLAN_HEADING.test(line) && codePoints(line) < BOLD_HEADING_MAX) {
    return { inPlan: true, step: null };
  }
  return { inPlan, step: itemStep(line, inPlan) };
}

function itemStep(line: string, inPlan: boolean): FoundStep | null {
  const checkbox = CHECKBOX_ITEM.exec(line);
  if (checkbox) {
    const rest = line.slice(checkbox[0].length);
    if (lengthWithin(rest, CHECKBOX_TEXT_MIN, ITEM_TEXT_MAX)) {
      const mark = checkbox[1] ?? " ";
      return {
        title: cleanTitle(rest),
        check: mark === "x" || mark === "X" ? "checked" : "unchecked",
      };
    }
  }
  const numbered = NUMBERED_ITEM.exec(line);
  if (numbered) {
    const rest = line.slice(numbered[0].length);
    if (lengthWithin(rest, ITEM_TEXT_MIN, ITEM_TEXT_MAX))
      return { title: cleanTitle(rest), check: "none" };
  }
  const bullet = inPlan ? BULLET_ITEM.exec(line) : null;
  if (bullet) {
    const rest = line.slice(bullet[0].length);
    if (lengthWithin(rest, ITEM_TEXT_MIN, ITEM_TEXT_MAX))
      return { title: cleanTitle(rest), check: "none" };
  }
  return null;
}

function stepStatuses(
  steps: readonly FoundStep[],
  text: string,
  streaming: boolean,
): PlanStepStatus[] {
  const last = steps.length - 1;
  if (streaming) {
    // The reply is still arriving: the step after the finished code blocks is
    // the one being worked on; without code, the last step written so far.
    const current = text.includes(FENCE)
      ? Math.min(last, text.match(COMPLETE_FENCED_BLOCK)?.length ?? 0)
      : last;
    return steps.map((step, position) => {
      if (step.check === "checked" || position < current) return "done";
      return position === current ? "in_progress" : "pending";
    });
  }
  const anyChecked = steps.some((step) => step.check === "checked");
  return steps.map((step) => (step.check === "unchecked" && anyChecked ? "pending" : "done"));
}

function cleanTitle(text: string): string {
  return text.replace(BOLD_PAIR, "$1").replace(CODE_SPAN_PAIR, "$1").replace(BLANK_RUN, " ").trim();
}

function codePoints(text: string): number {
  return text.length - (text.match(SURROGATE_PAIR)?.length ?? 0);
}

/** Whether a text has min to max code points, without counting a very long one. */
function lengthWithin(text: string, min: number, max: number): boolean {
  // A code point takes one or two UTF-16 units.
  if (text.length < min || text.length > 2 * max) return false;
  const length = codePoints(text);
  return length >= min && length <= max;
}

/**
 * The plan steps of a reply while it streams, read fragment by fragment: after
 * each fragment it gives what `extractPlanSteps(text, true, idPrefix)` gives
 * for the text so far, but reads only the fragment (and the unfinished line
 * or code block it continues). The whole text is never touched: in the
 * engine, even a short look at a long text built of fragments copies it whole.
 */
export class StreamingPlanSteps {
  /** The text not read yet: from a line's start in prose, or from inside a code block. */
  private rest = "";
  /** Inside a code block: how far `rest` has been searched for the block's end. */
  private searched = 0;
  private inFence = false;
  private anyFence = false;
  private completeBlocks = 0;
  private inPlan = false;
  private readonly steps: FoundStep[] = [];

  constructor(private readonly idPrefix: string) {}

  /** Takes the next fragment of the reply; answers the steps of the text so far. */
  append(fragment: string): PlanStep[] {
    this.rest += fragment;
    for (;;) {
      if (this.inFence) {
        // A fence cut by the previous fragment's end starts up to two characters back.
        const close = this.rest.indexOf(FENCE, Math.max(0, this.searched - (FENCE.length - 1)));
        if (close === -1) {
          this.searched = this.rest.length;
          break;
        }
        this.completeBlocks += 1;
        this.inFence = false;
        this.take(close + FENCE.length);
        continue;
      }
      const newline = this.rest.indexOf("\n");
      const fence = this.rest.indexOf(FENCE);
      // A code block, open or complete, ends the line before it.
      if (fence !== -1 && (newline === -1 || fence < newline)) {
        this.commit(this.rest.slice(0, fence));
        this.inFence = true;
        this.anyFence = true;
        this.take(fence + FENCE.length);
      } else if (newline !== -1) {
        this.commit(this.rest.slice(0, newline));
        this.take(newline + 1);
      } else {
        break;
      }
    }
    const found = [...this.steps];
    // The unfinished last line counts as it stands now.
    if (!this.inFence && found.length < MAX_STEPS) {
      const last = readLine(this.rest, this.inPlan).step;
      if (last) found.push(last);
    }
    if (found.length === 0) return [];
    const last = found.length - 1;
    const current = this.anyFence ? Math.min(last, this.completeBlocks) : last;
    return found.map((step, position) => {
      const status: PlanStepStatus =
        step.check === "checked" || position < current
          ? "done"
          : position === current
            ? "in_progress"
            : "pending";
      return {
        id: `${this.idPrefix}-${position}`,
        title: step.title,
        done: status === "done",
        status,
      };
    });
  }

  /** Drops the first `length` characters of what is not read yet. */
  private take(length: number): void {
    this.rest = this.rest.slice(length);
    this.searched = 0;
  }

  private commit(line: string): void {
    if (this.steps.length >= MAX_STEPS) return;
    const read = readLine(line, this.inPlan);
    this.inPlan = read.inPlan;
    if (read.step) this.steps.push(read.step);
  }
}
