// In-page measurements shared by the speed figures of both engines (run
// through a pageDriver's evaluate, so each function is self-contained).

/**
 * Clicks [data-testid=button] and answers the time until the second frame after
 * `selector` is shown. A layout kept mounted while hidden is already in the
 * page, so what counts is that it has a box again, not that it was inserted.
 */
export function timeSwitch([buttonId, wanted]) {
  return new Promise((resolve) => {
    const started = performance.now();
    const shown = () =>
      [...document.querySelectorAll(wanted)].some(
        (element) => element.getClientRects().length > 0,
      );
    const painted = () =>
      requestAnimationFrame(() =>
        requestAnimationFrame(() => resolve(performance.now() - started)),
      );
    const observer = new MutationObserver(() => {
      if (shown()) {
        observer.disconnect();
        painted();
      }
    });
    observer.observe(document.body, {
      childList: true,
      subtree: true,
      attributes: true,
      attributeFilter: ["style"],
    });
    document.querySelector(`[data-testid="${buttonId}"]`).click();
  });
}

/** Clicks the changes row naming `file` and answers the time until its diff rows are painted. */
export async function timeDiffOpen(file) {
  const row = [...document.querySelectorAll("[data-testid=changes-row]")].find(
    (element) => element.textContent.includes(file),
  );
  const started = performance.now();
  row.click();
  for (;;) {
    await new Promise((resolve) => requestAnimationFrame(resolve));
    if (document.querySelector("[data-testid=changes-diff] .zv-diff__line"))
      break;
  }
  // One more frame: the rows are painted.
  await new Promise((resolve) => requestAnimationFrame(resolve));
  return performance.now() - started;
}

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}
