import type { AppState } from "../appState";

/** The members of the state a change replaces. */
export type Patch = Partial<AppState>;

/** A change of the state: the members to replace, or a function of the current state giving them. */
export type StateChange = Patch | ((state: AppState) => Patch);

/**
 * What the parts of the store are given instead of the store itself: each
 * part picks the few members it needs, so what it can touch is plain from its
 * signature and a test can hand it a small fake.
 */
export interface StoreAccess {
  /** The state as it is now; read again after every await, it may have moved on. */
  state: () => AppState;
  /** Applies a change and notifies the views (the one way the state changes). */
  set: (change: StateChange) => void;
  now: () => number;
  showNotice: (text: string) => void;
}

/** Whether the interface is still up for the work that holds it. */
export type Alive = () => boolean;

export const always: Alive = () => true;

/**
 * The value of a promise, or null when it rejects.
 *
 * @example await settled(Promise.reject(new Error("x"))) // null
 */
export function settled<T>(promise: Promise<T>): Promise<T | null> {
  return promise.then(
    (value) => value,
    () => null,
  );
}
