import type { ReactElement } from "react";

import type { DiffHunk, LineDiff } from "../../agent/lineDiff";

const DIFF_MARK = { add: "+", remove: "-", context: " " } as const;

/**
 * The header of a unified diff's section: where the stretch starts and how many
 * lines it covers on each side.
 *
 * @example hunkHeader({ oldStart: 4, oldCount: 5, newStart: 4, newCount: 4, lines: [] })
 * // "@@ -4,5 +4,4 @@"
 */
export function hunkHeader(hunk: DiffHunk): string {
  return `@@ -${hunk.oldStart},${hunk.oldCount} +${hunk.newStart},${hunk.newCount} @@`;
}

/** A change card's diff: each stretch under its "@@" header, lines numbered on both sides. */
export function DiffHunks({ diff }: { diff: LineDiff }): ReactElement {
  return (
    <div className="zv-edit__diff" data-testid="file-edit-diff">
      {diff.hunks.map((hunk, index) => (
        <div key={index} className="zv-diff__hunk">
          <div className="zv-diff zv-diff--header" data-testid="diff-hunk-header">
            {hunkHeader(hunk)}
          </div>
          {hunk.lines.map((line, at) => (
            <div key={at} className={`zv-diff zv-diff--${line.kind}`} data-testid="diff-line">
              {/* The numbers are drawn from attributes, so that copying takes the lines alone. */}
              <span className="zv-diff__number" data-number={line.oldNumber ?? ""} />
              <span className="zv-diff__number" data-number={line.newNumber ?? ""} />
              <span className="zv-diff__mark">{DIFF_MARK[line.kind]}</span>
              {line.text}
            </div>
          ))}
        </div>
      ))}
      {diff.truncated && (
        <div className="zv-diff zv-diff--context" data-testid="diff-more">
          …
        </div>
      )}
    </div>
  );
}
