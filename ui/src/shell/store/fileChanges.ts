import {
  approveAllEdits,
  approveEdit,
  isAppliedStatus,
  rejectEdit,
  rollbackAllEdits,
  rollbackEdit,
  tabsAfterWrites,
  type ProjectFileAccess,
  type WrittenFile,
  FILE_NOTICE,
} from "../../agent/fileEditActions";
import type { FileEdit } from "../../agent/fileEdits";
import { updateMessage } from "../../agent/sessionOps";
import { deleteProjectFile, readProjectText, writeProjectFile } from "../../bridge";
import type { ProjectEntry } from "../projectEntry";
import { activeSession, type ChatMessage, type SessionChoice } from "../sessions";
import type { StoreAccess } from "./storeAccess";

/** The core's file commands, as the file-change actions use them: always with the project's folder. */
export const projectFiles: ProjectFileAccess = {
  readText: readProjectText,
  write: writeProjectFile,
  remove: deleteProjectFile,
};

export type FileChangeAccess = Pick<StoreAccess, "state" | "set" | "showNotice"> & {
  refreshWorkspace: (project: ProjectEntry | null) => Promise<void>;
  updateActiveSession: (change: Partial<SessionChoice>) => void;
  openProjectFileInIde: (relPath: string) => Promise<void>;
};

/**
 * The actions of a reply's file-change cards, and what follows every write of
 * a change. Each change acts on the project its turn started in, whatever
 * project is active when its card is pressed.
 */
export class FileChangeActions {
  constructor(private readonly access: FileChangeAccess) {}

  /**
   * Open tabs of written files follow the disk; the tree and Git status are
   * reloaded when the writes touched the active project.
   */
  afterWrites(written: readonly WrittenFile[], notice: string | null, root?: string): void {
    if (written.length > 0) {
      this.access.set((state) => ({ editorTabs: tabsAfterWrites(state.editorTabs, written) }));
    }
    const active = this.access.state().activeProject;
    if (
      (written.length > 0 || root !== undefined) &&
      (root === undefined || active?.path === root)
    ) {
      void this.access.refreshWorkspace(active);
    }
    if (notice) this.access.showNotice(notice);
  }

  /**
   * "Разрешить", "Применить вручную", "Применить снова"; with `force`,
   * "Всё равно применить" over a file changed on disk.
   */
  async approve(replyId: string, editId: string, force = false): Promise<void> {
    const edit = this.activeEdit(replyId, editId);
    if (!edit) return;
    if (!edit.projectPath) {
      this.access.showNotice(FILE_NOTICE.noProjectFolder);
      return;
    }
    const result = await approveEdit(edit, projectFiles, force);
    this.replaceEdits(replyId, [result.edit]);
    this.afterWrites(result.written ? [result.written] : [], result.notice, edit.projectPath);
  }

  /** "Всегда разрешать (Авто)": the session switches to "auto" and every pending change is written. */
  async approveAndEnableAuto(replyId: string, editId: string): Promise<void> {
    this.access.updateActiveSession({ freedom: "auto" });
    const edits = this.activeReply(replyId)?.fileEdits;
    if (!edits) return;
    const pressed = edits.find((edit) => edit.id === editId);
    if (!pressed?.projectPath) {
      this.access.showNotice(FILE_NOTICE.autoEnabled);
      return;
    }
    const result = await approveAllEdits(edits, editId, projectFiles);
    this.replaceEdits(replyId, result.edits);
    this.afterWrites(result.written, result.notice, pressed.projectPath);
  }

  /** "Отклонить": the disk is not touched. */
  reject(replyId: string, editId: string): void {
    const edit = this.activeEdit(replyId, editId);
    if (edit) this.replaceEdits(replyId, [rejectEdit(edit)]);
  }

  /**
   * "Откатить": the file gets back the content it had when the reply
   * completed (a created file is removed); with `force`, "Всё равно откатить".
   */
  async rollback(replyId: string, editId: string, force = false): Promise<void> {
    const edit = this.activeEdit(replyId, editId);
    if (!edit?.projectPath) return;
    const result = await rollbackEdit(edit, projectFiles, force);
    this.replaceEdits(replyId, [result.edit]);
    this.afterWrites(result.written ? [result.written] : [], result.notice, edit.projectPath);
  }

  /** "Откатить всё": the reply's applied changes, the last one first, with one notice. */
  async rollbackAll(replyId: string): Promise<void> {
    const edits = this.activeReply(replyId)?.fileEdits;
    const first = edits?.find((edit) => isAppliedStatus(edit.status));
    if (!edits || !first) return;
    const result = await rollbackAllEdits(edits, projectFiles);
    this.replaceEdits(replyId, result.edits);
    this.afterWrites(result.written, result.notice, first.projectPath);
  }

  /** The file button of an applied change: the file opens in the IDE of the active project. */
  openInIde(replyId: string, editId: string): void {
    const edit = this.activeEdit(replyId, editId);
    if (edit && edit.projectPath === this.access.state().activeProject?.path) {
      void this.access.openProjectFileInIde(edit.relPath);
    }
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
