import { Play } from "lucide-react";
import { useEffect, useRef, type ReactElement } from "react";

import type { TerminalEntry } from "../../shell/appState";
import { useAppState, useAppStore } from "../../shell/AppStoreContext";
import { entrySummary, submittedCommand } from "../../shell/terminalEntry";
import { TERMINAL_TEXT } from "./terminalTexts";
import "./terminal.css";

function EntryBlock({ entry }: { entry: TerminalEntry }): ReactElement {
  return (
    <div className="zv-terminal__entry" data-testid="terminal-entry">
      <div className="zv-terminal__command-line">
        <span className="zv-terminal__command">
          {TERMINAL_TEXT.prompt} {entry.command}
        </span>
        <span className="zv-terminal__summary">{entrySummary(entry)}</span>
      </div>
      {entry.stdout !== "" && (
        <pre className="zv-terminal__stdout" data-testid="terminal-stdout">
          {entry.stdout}
        </pre>
      )}
      {entry.stderr !== "" && (
        <pre className="zv-terminal__stderr" data-testid="terminal-stderr">
          {entry.stderr}
        </pre>
      )}
    </div>
  );
}

export interface TerminalViewProps {
  /** The input line's text; the IDE view keeps it while the panel is collapsed. */
  input: string;
  setInput: (input: string) => void;
}

/** The terminal: the history of finished commands and the input line. */
export function TerminalView({ input, setInput }: TerminalViewProps): ReactElement {
  const store = useAppStore();
  const entries = useAppState((state) => state.terminalEntries);
  const running = useAppState((state) => state.terminalRunning);
  const projectPath = useAppState((state) => state.activeProject?.path ?? "");
  const body = useRef<HTMLDivElement>(null);

  useEffect(() => {
    // The body scrolls smoothly (CSS) to its end whenever an entry is added.
    const element = body.current;
    if (element) element.scrollTop = element.scrollHeight;
  }, [entries.length]);

  const submit = () => {
    const command = submittedCommand(input, running);
    if (command === null) return;
    setInput("");
    void store.runInTerminal(command);
  };

  return (
    <div className="zv-terminal" data-testid="terminal">
      <div className="zv-terminal__body" ref={body} data-testid="terminal-body">
        {entries.length === 0 ? (
          <p className="zv-terminal__ready">
            {TERMINAL_TEXT.readyIn} {projectPath === "" ? TERMINAL_TEXT.currentFolder : projectPath}
            .
          </p>
        ) : (
          entries.map((entry) => <EntryBlock key={entry.id} entry={entry} />)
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
          {TERMINAL_TEXT.prompt}
        </span>
        <input
          className="zv-terminal__field"
          data-testid="terminal-input"
          spellCheck={false}
          autoComplete="off"
          disabled={running}
          placeholder={running ? TERMINAL_TEXT.runningPlaceholder : TERMINAL_TEXT.placeholder}
          value={input}
          onChange={(event) => {
            setInput(event.target.value);
          }}
        />
        <button
          type="submit"
          className="zv-terminal__run"
          disabled={running || input.trim() === ""}
        >
          <Play size={12} aria-hidden="true" />
          {TERMINAL_TEXT.run}
        </button>
      </form>
    </div>
  );
}
