import { Bug, FlaskConical, Network, type LucideIcon } from "lucide-react";
import type { ReactElement } from "react";

import { useI18n } from "../../i18n";
import { useAppStore } from "../../shell/AppStoreContext";
import { QUICK_TASKS, type QuickTask } from "./quickTasks";

const GLYPHS: Record<QuickTask["id"], LucideIcon> = {
  arch: Network,
  bugs: Bug,
  tests: FlaskConical,
};

/** Three ready-made tasks; a press puts the task's prompt into the draft, nothing is sent. */
export function QuickTaskCards(): ReactElement {
  const { t } = useI18n();
  const store = useAppStore();
  return (
    <div className="zv-quick-tasks">
      {QUICK_TASKS.map((task, index) => {
        const Glyph = GLYPHS[task.id];
        return (
          <button
            key={task.id}
            type="button"
            className="zv-quick-task"
            style={{ animationDelay: `${index * 60}ms` }}
            data-testid={`quick-task-${task.id}`}
            onClick={() => {
              store.setDraft(t(task.promptKey));
            }}
          >
            <Glyph size={18} aria-hidden="true" className="zv-quick-task__glyph" />
            <span className="zv-quick-task__title">{t(task.titleKey)}</span>
            <span className="zv-quick-task__sub">{t(task.subtitleKey)}</span>
          </button>
        );
      })}
    </div>
  );
}
