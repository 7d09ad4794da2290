import { useRef, type ReactElement, type ReactNode } from "react";

import { useAppState, useAppStore } from "../../shell/AppStoreContext";
import { Editor } from "./Editor";
import { EditorEmpty } from "./EditorEmpty";
import { FileTree } from "./FileTree";
import { IdeChatPanel } from "./IdeChatPanel";
import { IDE_TEXT } from "./ideTexts";
import { CHAT_WIDTH } from "./layoutSizes";
import { ResizeHandle, useRememberedSize } from "./ResizeHandle";
import { TabBar } from "./TabBar";
import "./ide.css";

/** The active tab's editor, or the hint to choose a file. */
function EditorArea(): ReactElement {
  const store = useAppStore();
  const tab = useAppState(
    (state) => state.editorTabs.find((open) => open.path === state.activeTabPath) ?? null,
  );
  if (!tab) return <EditorEmpty />;
  return (
    <Editor
      // A tab of its own: switching files starts from the top.
      key={tab.path}
      name={tab.title}
      onSave={() => void store.saveTab(tab.path)}
    />
  );
}

export interface IdeViewProps {
  /** The panel under the editor (terminal and Git changes); nothing when not given. */
  bottomPanel?: ReactNode;
}

/** The narrowest the editor column gets while the chat column is dragged wider, in px. */
const MIDDLE_MIN_WIDTH = 280;

/**
 * The workspace in its IDE mode: the file column (Ctrl+B), the tabs and the
 * editor above the bottom panel, and the chat column on the right, whose
 * width is dragged on its left edge and remembered.
 */
export function IdeView({ bottomPanel }: IdeViewProps): ReactElement {
  const sidebarOpen = useAppState((state) => state.sidebarOpen);
  const chat = useRememberedSize(CHAT_WIDTH);
  const middle = useRef<HTMLElement>(null);
  // The chat column may take what the editor column has beyond its minimum.
  const chatRoom = () => {
    const spare = (middle.current?.getBoundingClientRect().width ?? 0) - MIDDLE_MIN_WIDTH;
    return chat.size + Math.max(0, spare);
  };
  return (
    <div className="zv-ide" data-testid="ide-view">
      {sidebarOpen && <FileTree />}
      <section className="zv-ide__middle" ref={middle}>
        <TabBar />
        <div className="zv-ide__editor">
          <EditorArea />
        </div>
        {bottomPanel}
      </section>
      <div className="zv-ide__chat" style={{ width: chat.size }} data-testid="ide-chat-column">
        <ResizeHandle
          rule={CHAT_WIDTH}
          value={chat.size}
          grows="left"
          label={IDE_TEXT.resizeChat}
          room={chatRoom}
          onResize={chat.setSize}
          onCommit={chat.commit}
          testId="chat-resize"
        />
        <IdeChatPanel />
      </div>
    </div>
  );
}
