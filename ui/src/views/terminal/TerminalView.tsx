import { useVirtualizer } from "@tanstack/react-virtual";
import { MessageSquareShare, Play, Square } from "lucide-react";
import { memo, useEffect, useMemo, useRef, useState, type ReactElement } from "react";

import type { TerminalEntry } from "../../shell/appState";
import { useAppState, useAppStore } from "../../shell/AppStoreContext";
import { entrySummary, submittedCommand } from "../../shell/terminalEntry";
import { stepHistory } from "../../shell/terminalHistory";
import type { TerminalLine, TerminalLog } from "../../shell/terminalLog";
import { AnsiText } from "./AnsiText";
import { rowAt, rowCounts, rowKey, type TerminalRow } from "./terminalRows";
import { droppedLinesText, TERMINAL_PROMPT, TERMINAL_TEXT } from "./terminalTexts";
import "./terminal.css";

const NO_HISTORY: readonly string[] = [];

function EntryHead({ entry }: { entry: TerminalEntry }): ReactElement {
  const store = useAppStore();
  return (
    <div className="zv-terminal__command-line" data-testid="terminal-entry">
      <span className="zv-terminal__command">
        {TERMINAL_PROMPT} {entry.command}
      </span>
      {entry.running ? (
        <>
          <span className="zv-terminal__summary">{TERMINAL_TEXT.running}</span>
          <button
            type="button"
            className="zv-terminal__action zv-terminal__action--stop"
            data-testid="terminal-stop"
            disabled={entry.runId === null}
            onClick={() => void store.stopTerminalCommand(entry.id)}
          >
            <Square size={10} aria-hidden="true" />
            {TERMINAL_TEXT.stop}
          </button>
        </>
      ) : (
        <>
          <span className="zv-terminal__summary" data-testid="terminal-summary">
            {entry.cancelled ? `${TERMINAL_TEXT.stopped} · ` : ""}
            {entrySummary(entry)}
          </span>
          <button
            type="button"
            className="zv-terminal__action"
            data-testid="terminal-to-chat"
            onClick={() => {
              store.sendTerminalEntryToChat(entry.id);
            }}
          >
            <MessageSquareShare size={11} aria-hidden="true" />
            {TERMINAL_TEXT.sendToChat}
          </button>
        </>
      )}
    </div>
  );
}

function OutputLine({ line }: { line: TerminalLine }): ReactElement {
  return (
    <div
      className={line.stream === "stderr" ? "zv-terminal__stderr" : "zv-terminal__stdout"}
      data-testid={line.stream === "stderr" ? "terminal-stderr" : "terminal-stdout"}
    >
      <AnsiText text={line.text} />
    </div>
  );
}

/**
 * The output lines `from`..`to` of a run, counted from its first line ever.
 * Finished lines never change, so a block is drawn again only when its bounds
 * move or, for the block holding the run's last line, when the log grows
 * (`revision`).
 */
const LineBlock = memo(function LineBlock({
  log,
  from,
  to,
}: {
  log: TerminalLog;
  from: number;
  to: number;
  revision: number;
}): ReactElement {
  const lines: ReactElement[] = [];
  for (let number = from; number < to; number++) {
    lines.push(<OutputLine key={number} line={log.line(number - log.dropped)} />);
  }
  return <>{lines}</>;
});

function Row({ row }: { row: TerminalRow }): ReactElement {
  switch (row.kind) {
    case "head":
      return <EntryHead entry={row.entry} />;
    case "dropped":
      return (
        <div className="zv-terminal__dropped" data-testid="terminal-dropped">
          {droppedLinesText(row.entry.output.dropped)}
        </div>
      );
    case "lines": {
      const log = row.entry.output;
      const last = row.to === log.dropped + log.length;
      return <LineBlock log={log} from={row.from} to={row.to} revision={last ? log.revision : 0} />;
    }
  }
}

const LINE_HEIGHT = 18;

/** The height a row is taken to have until it is measured. */
function estimatedHeight(row: TerminalRow): number {
  if (row.kind === "lines") return (row.to - row.from) * LINE_HEIGHT;
  return row.kind === "head" ? LINE_HEIGHT + 6 : LINE_HEIGHT;
}

export interface TerminalViewProps {
  /** The input line's text; the IDE view keeps it while the panel is collapsed. */
  input: string;
  setInput: (input: string) => void;
}

/**
 * The terminal: every command with its output as it arrives (only the rows
 * near the viewport are in the page), and the input line with the project's
 * history on Up and Down.
 */
export function TerminalView({ input, setInput }: TerminalViewProps): ReactElement {
  const store = useAppStore();
  const entries = useAppState((state) => state.terminalEntries);
  const running = useAppState((state) => state.terminalRunning);
  const projectPath = useAppState((state) => state.activeProject?.path ?? "");
  const history = useAppState((state) => state.terminalHistories[projectPath] ?? NO_HISTORY);
  const body = useRef<HTMLDivElement>(null);
  const field = useRef<HTMLInputElement>(null);
  // Where Up and Down stand in the history, and the line typed before the walk began.
  const [position, setPosition] = useState<number | null>(null);
  const typed = useRef("");
  // Whether the view follows new output: until the user scrolls up.
  const following = useRef(true);

  const current = entries.find((entry) => entry.running);
  const counts = useMemo(() => rowCounts(entries), [entries]);
  const total = counts.length === 0 ? 0 : (counts[counts.length - 1] as number);
  const virtualizer = useVirtualizer({
    count: total,
    getScrollElement: () => body.current,
    estimateSize: (index) => estimatedHeight(rowAt(entries, counts, index)),
    overscan: 1,
    getItemKey: (index) => rowKey(rowAt(entries, counts, index)),
    // The panel opens at the end of the output, as it was left, without first
    // drawing the oldest lines.
    initialOffset: (instance) => (following.current ? instance.getTotalSize() : 0),
  });

  useEffect(() => {
    if (following.current && total > 0) virtualizer.scrollToIndex(total - 1, { align: "end" });
  }, [total, entries, virtualizer]);

  useEffect(() => {
    // A quick command's button took the focus: the input line gets it back.
    const active = document.activeElement;
    if (active === null || active === document.body || active.closest(".zv-bottom") !== null) {
      field.current?.focus({ preventScroll: true });
    }
  }, [running]);

  const submit = () => {
    const command = submittedCommand(input, running);
    if (command === null) return;
    setInput("");
    setPosition(null);
    following.current = true;
    void store.runInTerminal(command);
  };

  const walk = (direction: -1 | 1) => {
    const next = stepHistory(history, position, direction);
    if (position === null) typed.current = input;
    setPosition(next);
    setInput(next === null ? typed.current : (history[next] as string));
  };

  return (
    <div className="zv-terminal" data-testid="terminal">
      <div
        className="zv-terminal__body"
        ref={body}
        data-testid="terminal-body"
        onScroll={(event) => {
          const element = event.currentTarget;
          following.current = element.scrollTop + element.clientHeight >= element.scrollHeight - 24;
        }}
      >
        {entries.length === 0 ? (
          <p className="zv-terminal__ready">
            {TERMINAL_TEXT.readyIn} {projectPath === "" ? TERMINAL_TEXT.currentFolder : projectPath}
            .
          </p>
        ) : (
          <div className="zv-terminal__rows" style={{ height: virtualizer.getTotalSize() }}>
            {virtualizer.getVirtualItems().map((item) => (
              <div
                key={item.key}
                ref={virtualizer.measureElement}
                data-index={item.index}
                className="zv-terminal__row"
                style={{ transform: `translateY(${item.start}px)` }}
              >
                <Row row={rowAt(entries, counts, item.index)} />
              </div>
            ))}
          </div>
        )}
      </div>
      <form
        className="zv-terminal__input"
        onSubmit={(event) => {
          event.preventDefault();
          submit();
        }}
      >
        <span className="zv-terminal__prompt" aria-hidden="true">
          {TERMINAL_PROMPT}
        </span>
        <input
          ref={field}
          className="zv-terminal__field"
          data-testid="terminal-input"
          spellCheck={false}
          autoComplete="off"
          aria-label={TERMINAL_TEXT.inputLabel}
          placeholder={running ? TERMINAL_TEXT.runningPlaceholder : TERMINAL_TEXT.placeholder}
          value={input}
          onChange={(event) => {
            setInput(event.target.value);
            setPosition(null);
          }}
          onKeyDown={(event) => {
            if (event.key === "ArrowUp" || event.key === "ArrowDown") {
              event.preventDefault();
              walk(event.key === "ArrowUp" ? -1 : 1);
            }
          }}
        />
        {current ? (
          // The running command's head may be far above; its stop stays at hand here.
          <button
            type="button"
            className="zv-terminal__run zv-terminal__run--stop"
            data-testid="terminal-stop-running"
            disabled={current.runId === null}
            onClick={() => void store.stopTerminalCommand(current.id)}
          >
            <Square size={11} aria-hidden="true" />
            {TERMINAL_TEXT.stop}
          </button>
        ) : (
          <button type="submit" className="zv-terminal__run" disabled={input.trim() === ""}>
            <Play size={12} aria-hidden="true" />
            {TERMINAL_TEXT.run}
          </button>
        )}
      </form>
    </div>
  );
}
