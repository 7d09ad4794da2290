import { ExternalLink, FileWarning, GitCompare, RefreshCw, X } from "lucide-react";
import { useCallback, useEffect, useMemo, useRef, useState, type ReactElement } from "react";

import type { GitDiffPage } from "../../bridge";
import { useAppState, useAppStore } from "../../shell/AppStoreContext";
import { CHANGES_TEXT } from "./changesTexts";
import {
  cappedListNote,
  changedFilesCount,
  diffFailureText,
  initialSelection,
  isDeletedStatus,
  linesOfPage,
  linesOfText,
} from "./diffLines";
import { useRowWindow } from "./fixedRows";
import { LineCounts } from "./LineCounts";
import "./changes.css";

/** Height of one diff row in px; the stylesheet gives the rows the same line height. */
export const DIFF_ROW_HEIGHT = 19;
/** The lines of the first page of a diff, asked for before the whole text. */
const FIRST_PAGE_LINES = 2000;
/** Rows drawn beyond each edge of the viewport, so that scrolling shows no gap. */
const OVERSCAN_ROWS = 30;
/** Inner margin of the rows: 14 px either side, in the width the rows scroll to. */
const ROW_PADDING_PX = 28;
/**
 * The area's height until it is laid out (or in a document that does no
 * layout): one screenful of rows, so that the first rows are there from the start.
 */
const UNMEASURED_HEIGHT = 40 * DIFF_ROW_HEIGHT;

/**
 * The diff area: only the rows near the viewport are in the document, so a
 * diff of any length opens and scrolls at once. The rows keep the width of the
 * longest line so that the area scrolls sideways as one block.
 */
export function DiffText({
  text,
  page = null,
  onRowsBeyondPage,
}: {
  text: string | null;
  /** The first page of the diff, drawn until the whole text is there. */
  page?: GitDiffPage | null;
  /** Called when rows beyond the page come near the view and the whole text is not there. */
  onRowsBeyondPage?: () => void;
}): ReactElement {
  const diff = useMemo(
    () => (text === null && page !== null ? linesOfPage(page) : linesOfText(text ?? "")),
    [text, page],
  );
  const scroller = useRef<HTMLDivElement>(null);
  // Every row has the same height: the drawn rows follow from the scroll
  // position alone, in constant time for any length of diff.
  const shown = useRowWindow(
    scroller,
    diff.lineCount,
    DIFF_ROW_HEIGHT,
    OVERSCAN_ROWS,
    UNMEASURED_HEIGHT,
  );
  const loadedRows =
    text !== null || page === null ? diff.lineCount : page.from_line + page.lines.length;
  const beyondPage = shown.end > loadedRows;
  useEffect(() => {
    if (beyondPage) onRowsBeyondPage?.();
  }, [beyondPage, onRowsBeyondPage]);
  return (
    <div className="zv-changes-dialog__pane">
      {diff.binaryFiles > 0 && (
        <p className="zv-diff__binary-note" data-testid="changes-binary">
          <FileWarning size={13} aria-hidden="true" />
          {CHANGES_TEXT.binaryNote}
        </p>
      )}
      <div
        className="zv-changes-dialog__diff"
        ref={scroller}
        // The area scrolls by keyboard too.
        tabIndex={0}
        role="region"
        aria-label={CHANGES_TEXT.diffArea}
      >
        <div
          className="zv-diff__lines"
          data-testid="changes-diff"
          data-lines={diff.lineCount}
          style={{
            height: diff.lineCount * DIFF_ROW_HEIGHT,
            width: `calc(${diff.widest}ch + ${ROW_PADDING_PX}px)`,
          }}
        >
          {Array.from({ length: shown.end - shown.start }, (_, offset) => {
            const index = shown.start + offset;
            const row = diff.rowAt(index);
            return (
              <div
                key={index}
                className={`zv-diff__line zv-diff__line--${row.kind}`}
                style={{ transform: `translateY(${index * DIFF_ROW_HEIGHT}px)` }}
              >
                {row.kind === "binary" && (
                  <span className="zv-diff__binary-label">{CHANGES_TEXT.binaryLabel}</span>
                )}
                {row.text}
              </div>
            );
          })}
        </div>
      </div>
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
  const totalFiles = useAppState((state) => state.gitStatus.total_files);
  const [selected, setSelected] = useState(() => initialSelection(filePath, files));
  const [loads, setLoads] = useState(0);
  const [diff, setDiff] = useState<string | null>(null);
  const [page, setPage] = useState<GitDiffPage | null>(null);
  const [loading, setLoading] = useState(true);
  /** Set once the whole text is asked for, by the selection and load it was asked for. */
  const [wholeAsked, setWholeAsked] = useState<{ selected: string | null; loads: number } | null>(
    null,
  );
  const askWhole = useCallback(() => {
    setWholeAsked((asked) =>
      asked?.selected === selected && asked.loads === loads ? asked : { selected, loads },
    );
  }, [selected, loads]);
  const wholeWanted = wholeAsked?.selected === selected && wholeAsked.loads === loads;

  useEffect(() => {
    // An answer for a selection that has since changed is dropped.
    let current = true;
    setDiff(null);
    setPage(null);
    // The first page comes without the whole text's transfer: a large diff
    // shows at once. The whole text is asked for only when the view comes
    // near the rows beyond the page, so that neither a second run of Git nor
    // the reading of a large answer weighs on a diff that is only glanced at.
    store.loadGitDiffPage(selected, 0, FIRST_PAGE_LINES).then(
      (first) => {
        if (!current) return;
        setPage(first);
        setLoading(false);
      },
      () => {
        // The whole text's answer reports the failure.
        if (current) askWhole();
      },
    );
    return () => {
      current = false;
    };
    // askWhole changes with these two.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [store, selected, loads]);

  useEffect(() => {
    if (!wholeWanted) return;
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
  }, [store, selected, wholeWanted]);

  const select = (path: string | null) => {
    if (path === selected) return;
    setLoading(true);
    setSelected(path);
  };

  // Esc closes the dialog wherever the focus is; focus goes back where it was.
  const dialog = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const before = document.activeElement;
    dialog.current?.focus();
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape" || event.defaultPrevented) return;
      event.preventDefault();
      store.closeChanges();
    };
    document.addEventListener("keydown", onKey);
    return () => {
      document.removeEventListener("keydown", onKey);
      if (before instanceof HTMLElement && before.isConnected) before.focus();
    };
  }, [store]);

  // A file gone from the working tree has nothing to open.
  const selectedFile = files.find((file) => file.path === selected);
  const canOpen = selected !== null && !(selectedFile && isDeletedStatus(selectedFile.status));
  const capped = cappedListNote(files.length, totalFiles);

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
        ref={dialog}
        tabIndex={-1}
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
            {changedFilesCount(files.length, totalFiles)}
          </span>
          <span className="zv-changes-dialog__spacer" />
          {canOpen && (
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
            {capped !== null && (
              <p className="zv-changes__capped" data-testid="changes-capped">
                {capped}
              </p>
            )}
          </nav>
          {loading ? (
            <div className="zv-changes-dialog__pane">
              <p className="zv-changes-dialog__loading">{CHANGES_TEXT.loading}</p>
            </div>
          ) : (
            <DiffText text={diff} page={page} onRowsBeyondPage={askWhole} />
          )}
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
