import "@testing-library/jest-dom/vitest";

// The test page lays nothing out; the code editor still asks text ranges
// where they are. They answer "nowhere", as an element without layout does.
if (typeof Range !== "undefined" && !("getClientRects" in Range.prototype)) {
  const nowhere = () => new DOMRect(0, 0, 0, 0);
  Object.assign(Range.prototype, {
    getClientRects: () => [] as unknown as DOMRectList,
    getBoundingClientRect: nowhere,
  });
}
