/**
 * Store commands of this window, chained so each runs after the previous one:
 * a message never reaches the store before its session, nor a deletion before
 * the writes it follows.
 */
export class StoreQueue {
  private tail: Promise<void> = Promise.resolve();

  /** Runs a command after every one issued before it; nothing waits on the queue but this caller. */
  run<T>(command: () => Promise<T>): Promise<T> {
    const result = this.tail.then(command);
    this.tail = result.then(
      () => undefined,
      () => undefined,
    );
    return result;
  }
}
