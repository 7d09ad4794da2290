import type { ReactElement, ReactNode } from "react";

import { useAppState, useAppStore } from "../../shell/AppStoreContext";
import { Editor } from "./Editor";
import { EditorEmpty } from "./EditorEmpty";
import { FileTree } from "./FileTree";
import { IdeChatPanel } from "./IdeChatPanel";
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
      text={tab.text}
      onChange={store.editActiveTab}
      onSave={() => void store.saveTab(tab.path)}
    />
  );
}

export interface IdeViewProps {
  /** The panel under the editor (terminal and Git changes); nothing when not given. */
  bottomPanel?: ReactNode;
}

/**
 * The workspace in its IDE mode: the file column (Ctrl+B), the tabs and the
 * editor above the bottom panel, and the chat column on the right.
 */
export function IdeView({ bottomPanel }: IdeViewProps): ReactElement {
  const sidebarOpen = useAppState((state) => state.sidebarOpen);
  return (
    <div className="zv-ide" data-testid="ide-view">
      {sidebarOpen && <FileTree />}
      <section className="zv-ide__middle">
        <TabBar />
        <div className="zv-ide__editor">
          <EditorArea />
        </div>
        {bottomPanel}
      </section>
      <IdeChatPanel />
    </div>
  );
}
