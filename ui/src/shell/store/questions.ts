/** One answer of a question: its id, and whether it is the one Enter picks. */
export interface QuestionChoice {
  id: string;
  label: string;
  primary?: boolean;
}

/** A question the user must answer before work goes on; `cancelId` is what Esc answers. */
export interface Question {
  title: string;
  text: string;
  choices: QuestionChoice[];
  cancelId: string;
}

interface Open {
  question: Question;
  resolve: (choice: string) => void;
}

/**
 * The one open question of the interface (unsaved work, a file changed on
 * disk). Asking while another is open answers that one with its cancel
 * choice first, so no caller waits for ever.
 */
export class Questions {
  private open: Open | null = null;
  private readonly listeners = new Set<() => void>();

  ask(question: Question): Promise<string> {
    this.answer(this.open?.question.cancelId ?? "");
    return new Promise((resolve) => {
      this.open = { question, resolve };
      this.notify();
    });
  }

  /** Answers the open question, if any. */
  answer(choice: string): void {
    const open = this.open;
    if (open === null) return;
    this.open = null;
    open.resolve(choice);
    this.notify();
  }

  readonly current = (): Question | null => this.open?.question ?? null;

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  };

  private notify(): void {
    for (const listener of [...this.listeners]) listener();
  }
}
