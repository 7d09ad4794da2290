import type { ReactElement } from "react";

import { useAppState, useAppStore } from "../../shell/AppStoreContext";
import { CHANGES_TEXT } from "./changesTexts";
import { cappedListNote } from "./diffLines";
import { LineCounts } from "./LineCounts";
import "./changes.css";

/** The bottom panel's list of changed files; a row opens the changes dialog on its file. */
export function ChangesList(): ReactElement {
  const store = useAppStore();
  const git = useAppState((state) => state.gitStatus);
  if (!git.is_repo) {
    return (
      <p className="zv-changes__note" data-testid="changes-list">
        {CHANGES_TEXT.notRepo}
      </p>
    );
  }
  if (git.files.length === 0) {
    return (
      <p className="zv-changes__note" data-testid="changes-list">
        {CHANGES_TEXT.cleanBranch} <span className="zv-changes__mono">{git.branch}</span>{" "}
        {CHANGES_TEXT.cleanTail}
      </p>
    );
  }
  const capped = cappedListNote(git.files.length, git.total_files);
  return (
    <ul className="zv-changes__list" data-testid="changes-list">
      {git.files.map((file) => (
        <li key={file.path}>
          <button
            type="button"
            className="zv-changes__row"
            data-testid="changes-row"
            onClick={() => {
              store.openChanges(file.path);
            }}
          >
            <span className="zv-changes__status">{file.status}</span>
            <span className="zv-changes__path">{file.path}</span>
            <LineCounts added={file.added} deleted={file.deleted} />
          </button>
        </li>
      ))}
      {capped !== null && (
        <li className="zv-changes__capped" data-testid="changes-capped">
          {capped}
        </li>
      )}
    </ul>
  );
}
