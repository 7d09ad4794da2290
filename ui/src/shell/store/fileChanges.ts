import {
  approveAllEdits,
  approveEdit,
  NOTICE_AUTO_ENABLED,
  NOTICE_NO_PROJECT_FOLDER,
  rejectEdit,
  rollbackEdit,
  tabsAfterWrites,
  type ProjectFileAccess,
  type WrittenFile,
} from "../../agent/fileEditActions";
import type { FileEdit } from "../../agent/fileEdits";
import { updateMessage } from "../../agent/sessionOps";
import { readProjectFile, writeProjectFile } from "../../bridge";
import type { ProjectEntry } from "../projectEntry";
import { activeSession, type ChatMessage, type SessionChoice } from "../sessions";
import type { StoreAccess } from "./storeAccess";

/** The core's file commands, as the file-change actions use them. */
export const projectFiles: ProjectFileAccess = { read: readProjectFile, write: writeProjectFile };

export type FileChangeAccess = Pick<StoreAccess, "state" | "set" | "showNotice"> & {
  refreshWorkspace: (project: ProjectEntry | null) => Promise<void>;
  updateActiveSession: (change: Partial<SessionChoice>) => void;
  openProjectFileInIde: (relPath: string) => Promise<void>;
};

/** The actions of a reply's file-change cards, and what follows every write of a change. */
export class FileChangeActions {
  constructor(private readonly access: FileChangeAccess) {}

  /** Open tabs of written files follow the disk; the tree and Git status are reloaded. */
  afterWrites(written: readonly WrittenFile[], notice: string | null): void {
    if (written.length > 0) {
      this.access.set((state) => ({ editorTabs: tabsAfterWrites(state.editorTabs, written) }));
      void this.access.refreshWorkspace(this.access.state().activeProject);
    }
    if (notice) this.access.showNotice(notice);
  }

  /** "Разрешить", "Применить вручную", "Применить снова": writes one change. */
  async approve(replyId: string, editId: string): Promise<void> {
    const folder = this.access.state().activeProject?.path;
    if (!folder) {
      this.access.showNotice(NOTICE_NO_PROJECT_FOLDER);
      return;
    }
    const edit = this.activeEdit(replyId, editId);
    if (!edit) return;
    const result = await approveEdit(edit, folder, projectFiles);
    this.replaceEdits(replyId, [result.edit]);
    this.afterWrites(result.written ? [result.written] : [], result.notice);
  }

  /** "Всегда разрешать (Авто)": the session switches to "auto" and every pending change is written. */
  async approveAndEnableAuto(replyId: string, editId: string): Promise<void> {
    this.access.updateActiveSession({ freedom: "auto" });
    const folder = this.access.state().activeProject?.path;
    if (!folder) {
      this.access.showNotice(NOTICE_AUTO_ENABLED);
      return;
    }
    const edits = this.activeReply(replyId)?.fileEdits;
    if (!edits) return;
    const result = await approveAllEdits(edits, editId, folder, projectFiles);
    this.replaceEdits(replyId, result.edits);
    this.afterWrites(result.written, result.notice);
  }

  /** "Отклонить": the disk is not touched. */
  reject(replyId: string, editId: string): void {
    const edit = this.activeEdit(replyId, editId);
    if (edit) this.replaceEdits(replyId, [rejectEdit(edit)]);
  }

  /** "Откатить": the file gets back the content it had when the reply completed. */
  async rollback(replyId: string, editId: string): Promise<void> {
    const folder = this.access.state().activeProject?.path;
    if (!folder) return;
    const edit = this.activeEdit(replyId, editId);
    if (!edit) return;
    const result = await rollbackEdit(edit, folder, projectFiles);
    this.replaceEdits(replyId, [result.edit]);
    this.afterWrites(result.written ? [result.written] : [], result.notice);
  }

  /** The file button of an applied change: the file opens in the IDE. */
  openInIde(replyId: string, editId: string): void {
    const edit = this.activeEdit(replyId, editId);
    if (edit) void this.access.openProjectFileInIde(edit.relPath);
  }

  /** A reply of the active session; a card of another session's reply does nothing. */
  private activeReply(replyId: string): ChatMessage | undefined {
    const { sessions, activeSessionId } = this.access.state();
    return activeSession(sessions, activeSessionId)?.messages.find(
      (message) => message.id === replyId,
    );
  }

  private activeEdit(replyId: string, editId: string): FileEdit | undefined {
    return this.activeReply(replyId)?.fileEdits?.find((edit) => edit.id === editId);
  }

  /** Puts changed file edits back into their reply, wherever it now stands. */
  private replaceEdits(replyId: string, changed: readonly FileEdit[]): void {
    const byId = new Map(changed.map((edit) => [edit.id, edit]));
    this.access.set((state) => ({
      sessions: state.sessions.map((session) =>
        updateMessage(session, replyId, (message) =>
          message.fileEdits
            ? { ...message, fileEdits: message.fileEdits.map((edit) => byId.get(edit.id) ?? edit) }
            : message,
        ),
      ),
    }));
  }
}
