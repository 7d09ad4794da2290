import { ChevronDown, ChevronUp, GitBranch, SquareTerminal } from "lucide-react";
import { useState, type ReactElement } from "react";

import { useAppState, useAppStore } from "../../shell/AppStoreContext";
import { ChangesList } from "../changes/ChangesList";
import { TerminalView } from "./TerminalView";
import { TERMINAL_TEXT } from "./terminalTexts";
import { useQuickCommands } from "./useQuickCommands";
import "./terminal.css";

export type BottomTab = "terminal" | "git";

/**
 * The IDE view's panel under the editor: the terminal and the list of Git
 * changes, with quick commands; its body collapses to the header.
 */
export function BottomPanel(): ReactElement {
  const store = useAppStore();
  const changed = useAppState((state) => state.gitStatus.files.length);
  const running = useAppState((state) => state.terminalRunning);
  const quickCommands = useQuickCommands();
  const [open, setOpen] = useState(true);
  const [tab, setTab] = useState<BottomTab>("terminal");
  const [input, setInput] = useState("");

  const tabButton = (which: BottomTab, label: ReactElement) => (
    <button
      type="button"
      role="tab"
      aria-selected={open && tab === which}
      className={open && tab === which ? "zv-bottom__tab zv-bottom__tab--active" : "zv-bottom__tab"}
      data-testid={`bottom-tab-${which}`}
      onClick={() => {
        setTab(which);
        setOpen(true);
      }}
    >
      {label}
    </button>
  );

  return (
    <section className="zv-bottom" data-testid="bottom-panel">
      <header className="zv-bottom__head">
        <div className="zv-bottom__tabs" role="tablist">
          {tabButton(
            "terminal",
            <>
              <SquareTerminal size={13} aria-hidden="true" />
              {TERMINAL_TEXT.terminalTab}
            </>,
          )}
          {tabButton(
            "git",
            <>
              <GitBranch size={13} aria-hidden="true" />
              {TERMINAL_TEXT.gitTab}
              {changed > 0 && <span className="zv-bottom__badge">{changed}</span>}
            </>,
          )}
        </div>
        {open && tab === "terminal" && (
          <div className="zv-bottom__quick" data-testid="quick-commands">
            {quickCommands.map((command) => (
              <button
                key={command}
                type="button"
                className="zv-bottom__quick-command"
                disabled={running}
                onClick={() => void store.runInTerminal(command)}
              >
                {command}
              </button>
            ))}
          </div>
        )}
        <button
          type="button"
          className="zv-bottom__toggle"
          title={open ? TERMINAL_TEXT.collapse : TERMINAL_TEXT.expand}
          aria-label={open ? TERMINAL_TEXT.collapse : TERMINAL_TEXT.expand}
          aria-expanded={open}
          onClick={() => {
            setOpen(!open);
          }}
        >
          {open ? (
            <ChevronDown size={14} aria-hidden="true" />
          ) : (
            <ChevronUp size={14} aria-hidden="true" />
          )}
        </button>
      </header>
      {open &&
        (tab === "terminal" ? (
          <TerminalView input={input} setInput={setInput} />
        ) : (
          <div className="zv-bottom__body">
            <ChangesList />
          </div>
        ))}
    </section>
  );
}
