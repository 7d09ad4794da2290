import { ExternalLink, GitCompare, RefreshCw, X } from "lucide-react";
import { useEffect, useRef, useState, type ReactElement } from "react";

import { useAppState, useAppStore } from "../../shell/AppStoreContext";
import { CHANGES_TEXT } from "./changesTexts";
import { changedFilesCount, diffFailureText, diffRows, initialSelection } from "./diffLines";
import { LineCounts } from "./LineCounts";
import "./changes.css";

/** The diff area: the rows of the text, coloured by their kind. */
function DiffText({ text }: { text: string }): ReactElement {
  return (
    <div className="zv-diff__lines" data-testid="changes-diff">
      {diffRows(text).map((row, index) => (
        <div key={index} className={`zv-diff__line zv-diff__line--${row.kind}`}>
          {row.text}
        </div>
      ))}
    </div>
  );
}

/**
 * The diff of one changed file or of the whole folder, over the shell. Its
 * selection and text live only while it is open.
 */
export function ChangesDialog({ filePath }: { filePath: string | null }): ReactElement {
  const store = useAppStore();
  const files = useAppState((state) => state.gitStatus.files);
  const [selected, setSelected] = useState(() => initialSelection(filePath, files));
  const [loads, setLoads] = useState(0);
  const [diff, setDiff] = useState("");
  const [loading, setLoading] = useState(true);

  useEffect(() => {
    // An answer for a selection that has since changed is dropped.
    let current = true;
    store.loadGitDiff(selected).then(
      (text) => {
        if (!current) return;
        setDiff(text);
        setLoading(false);
      },
      (error: unknown) => {
        if (!current) return;
        setDiff(diffFailureText(error));
        setLoading(false);
      },
    );
    return () => {
      current = false;
    };
  }, [store, selected, loads]);

  const select = (path: string | null) => {
    if (path === selected) return;
    setLoading(true);
    setSelected(path);
  };

  const entryClass = (path: string | null) =>
    path === selected ? "zv-changes__entry zv-changes__entry--selected" : "zv-changes__entry";

  return (
    <div
      className="zv-changes-backdrop"
      data-testid="changes-backdrop"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) store.closeChanges();
      }}
    >
      <div
        className="zv-changes-dialog"
        role="dialog"
        aria-modal="true"
        aria-labelledby="zv-changes-title"
        data-testid="changes-dialog"
      >
        <header className="zv-changes-dialog__head">
          <GitCompare size={16} aria-hidden="true" className="zv-changes-dialog__icon" />
          <h2 id="zv-changes-title" className="zv-changes-dialog__title">
            {CHANGES_TEXT.title}
          </h2>
          <span className="zv-changes__mono zv-changes-dialog__count">
            {changedFilesCount(files.length)}
          </span>
          <span className="zv-changes-dialog__spacer" />
          {selected !== null && (
            <button
              type="button"
              className="zv-changes-dialog__open"
              onClick={() => {
                store.closeChanges();
                void store.openProjectFileInIde(selected);
              }}
            >
              <ExternalLink size={13} aria-hidden="true" />
              {CHANGES_TEXT.openInIde}
            </button>
          )}
          <button
            type="button"
            className="zv-changes__icon"
            title={CHANGES_TEXT.refresh}
            aria-label={CHANGES_TEXT.refresh}
            aria-busy={loading}
            onClick={() => {
              setLoading(true);
              setLoads((count) => count + 1);
            }}
          >
            <RefreshCw size={14} aria-hidden="true" className={loading ? "zv-changes__spin" : ""} />
          </button>
          <button
            type="button"
            className="zv-changes__icon"
            title={CHANGES_TEXT.close}
            aria-label={CHANGES_TEXT.close}
            onClick={store.closeChanges}
          >
            <X size={16} aria-hidden="true" />
          </button>
        </header>
        <div className="zv-changes-dialog__body">
          <nav className="zv-changes-dialog__files" data-testid="changes-files">
            <button
              type="button"
              className={entryClass(null)}
              aria-pressed={selected === null}
              onClick={() => {
                select(null);
              }}
            >
              {CHANGES_TEXT.allChanges}
            </button>
            {files.map((file) => (
              <button
                key={file.path}
                type="button"
                className={entryClass(file.path)}
                aria-pressed={selected === file.path}
                onClick={() => {
                  select(file.path);
                }}
              >
                <span className="zv-changes__path">{file.path}</span>
                <LineCounts added={file.added} deleted={file.deleted} />
              </button>
            ))}
          </nav>
          <div className="zv-changes-dialog__diff">
            {loading ? (
              <p className="zv-changes-dialog__loading">{CHANGES_TEXT.loading}</p>
            ) : (
              <DiffText text={diff} />
            )}
          </div>
        </div>
      </div>
    </div>
  );
}

/**
 * The changes dialog while a diff target is set and a project is active. A
 * target belongs to the folder it was opened for: when the active project
 * goes away or changes, the dialog closes rather than come back later over
 * another folder.
 */
export function ChangesDialogHost(): ReactElement | null {
  const store = useAppStore();
  const target = useAppState((state) => state.diffTarget);
  const projectPath = useAppState((state) => state.activeProject?.path ?? null);
  const openedFor = useRef(projectPath);
  useEffect(() => {
    if (openedFor.current === projectPath) return;
    openedFor.current = projectPath;
    if (store.getState().diffTarget) store.closeChanges();
  }, [store, projectPath]);
  if (!target || projectPath === null) return null;
  return <ChangesDialog key={target.filePath ?? ""} filePath={target.filePath} />;
}
