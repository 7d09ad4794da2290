// A key's work, measured inside the page the same way in every engine and by
// every typing figure: the key's own task, then the frame that shows it.
//
// The key's task ends after the last handler of the events a key press fires
// in one task (keydown, keypress, beforeinput, input), and after the
// microtasks they queue (an editor's mutation observer, a store's render).
// A timer set at the key does not mark that end: the browser runs a due frame
// before it, so the timer's time held the idle wait before the frame, and a
// trace of a bare textarea showed that wait as most of the figure.
import { percentile } from "./editorSpeed.js";

/** A typing figure from recorded keys: work p50 / p95, the task and frame p50, latency p95. */
export function keyFigures(keys) {
  const of = (field, p) =>
    percentile(
      keys.map((key) => key[field]),
      p,
    );
  return {
    p50Ms: of("work", 50),
    p95Ms: of("work", 95),
    taskP50Ms: of("task", 50),
    frameP50Ms: of("frame", 50),
    latencyP95Ms: of("latency", 95),
  };
}

/**
 * Installs the recorder: from now on each key press pushes
 * `{key, work, task, frame, latency}`
 * to `window[holder].keyTimes` once the frame that shows it is done. Run it in
 * the page (through evaluate) with the holder's name.
 */
export function recordKeyWork(holder) {
  const KEY_TASK_EVENTS = ["keydown", "keypress", "beforeinput", "input"];
  let pending = null;
  for (const type of KEY_TASK_EVENTS) {
    // Bubbling on the window: after the page's own handlers of the event.
    window.addEventListener(type, () => {
      const key = pending;
      if (key) queueMicrotask(() => (key.taskEnd = performance.now()));
    });
  }
  document.addEventListener(
    "keydown",
    (event) => {
      const start = performance.now();
      const key = { start, taskEnd: start };
      pending = key;
      requestAnimationFrame(() => {
        pending = null;
        const frameStart = performance.now();
        const channel = new MessageChannel();
        channel.port1.onmessage = () => {
          const end = performance.now();
          const task = Math.min(key.taskEnd, frameStart) - key.start;
          window[holder].keyTimes.push({
            key: event.key,
            work: task + (end - frameStart),
            task,
            frame: end - frameStart,
            latency: end - event.timeStamp,
          });
        };
        channel.port2.postMessage(null);
      });
    },
    true,
  );
}
