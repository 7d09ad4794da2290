import { ChevronDown, ChevronUp, GitBranch, SquareTerminal } from "lucide-react";
import { useRef, useState, type ReactElement } from "react";

import { useAppState, useAppStore } from "../../shell/AppStoreContext";
import { ChangesList } from "../changes/ChangesList";
import { IDE_TEXT } from "../ide/ideTexts";
import { BOTTOM_HEIGHT } from "../ide/layoutSizes";
import { ResizeHandle, useRememberedSize } from "../ide/ResizeHandle";
import { TerminalView } from "./TerminalView";
import { TERMINAL_TEXT } from "./terminalTexts";
import { useQuickCommands } from "./useQuickCommands";
import "./terminal.css";
import "./bottomPanel.css";

/** What stays for the editor above the panel while it is dragged taller, in px. */
const EDITOR_MIN_HEIGHT = 80;

export type BottomTab = "terminal" | "git";

/**
 * The IDE view's panel under the editor: the terminal and the list of Git
 * changes, with quick commands; its body collapses to the header, and its
 * height is dragged on its top edge and remembered. In a narrow column the
 * header keeps one line: the tabs shrink to their icons, then the quick
 * commands give way.
 */
export function BottomPanel(): ReactElement {
  const store = useAppStore();
  const changed = useAppState((state) => state.gitStatus.files.length);
  const running = useAppState((state) => state.terminalRunning);
  const quickCommands = useQuickCommands();
  const [open, setOpen] = useState(true);
  const [tab, setTab] = useState<BottomTab>("terminal");
  const [input, setInput] = useState("");
  const height = useRememberedSize(BOTTOM_HEIGHT);
  const frame = useRef<HTMLDivElement>(null);
  // The body may take what the editor has beyond its minimum.
  const room = () => {
    const editor = frame.current?.closest(".zv-ide__middle")?.querySelector(".zv-ide__editor");
    const spare = (editor?.getBoundingClientRect().height ?? 0) - EDITOR_MIN_HEIGHT;
    return height.size + Math.max(0, spare);
  };

  const tabButton = (which: BottomTab, label: ReactElement) => (
    <button
      type="button"
      role="tab"
      // The name when the header is too narrow for the label.
      title={which === "terminal" ? TERMINAL_TEXT.terminalTab : TERMINAL_TEXT.gitTab}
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
      {open && (
        <ResizeHandle
          rule={BOTTOM_HEIGHT}
          value={height.size}
          grows="up"
          label={IDE_TEXT.resizeBottom}
          room={room}
          onResize={height.setSize}
          onCommit={height.commit}
          testId="bottom-resize"
        />
      )}
      <header className="zv-bottom__head" data-testid="bottom-head">
        <div className="zv-bottom__tabs" role="tablist">
          {tabButton(
            "terminal",
            <>
              <SquareTerminal size={13} aria-hidden="true" />
              <span className="zv-bottom__label">{TERMINAL_TEXT.terminalTab}</span>
            </>,
          )}
          {tabButton(
            "git",
            <>
              <GitBranch size={13} aria-hidden="true" />
              <span className="zv-bottom__label">{TERMINAL_TEXT.gitTab}</span>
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
      {open && (
        <div
          className="zv-bottom__frame"
          ref={frame}
          style={{ height: height.size }}
          data-testid="bottom-frame"
        >
          {tab === "terminal" ? (
            <TerminalView input={input} setInput={setInput} />
          ) : (
            <div className="zv-bottom__body">
              <ChangesList />
            </div>
          )}
        </div>
      )}
    </section>
  );
}
