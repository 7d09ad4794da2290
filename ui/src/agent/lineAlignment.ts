/**
 * The alignment of two sequences of line ids that a shortest edit script
 * keeps: which old line stays as which new line. Exact for inputs of any size
 * (Myers' algorithm with the middle-snake split, so memory stays linear), and
 * quick on real edits: the common prefix and suffix are matched first, and
 * lines that occur on one side only are set aside before the search, since no
 * common subsequence can hold them.
 */

/** Numbers each distinct line of both sides, so that comparisons are between integers. */
function lineIds(
  oldLines: readonly string[],
  newLines: readonly string[],
  lo: number,
  oldHi: number,
  newHi: number,
): { oldIds: Int32Array; newIds: Int32Array; distinct: number } {
  const ids = new Map<string, number>();
  const idsOf = (lines: readonly string[], hi: number) => {
    const result = new Int32Array(hi - lo);
    for (let at = lo; at < hi; at += 1) {
      const line = lines[at] ?? "";
      let id = ids.get(line);
      if (id === undefined) {
        id = ids.size;
        ids.set(line, id);
      }
      result[at - lo] = id;
    }
    return result;
  };
  const oldIds = idsOf(oldLines, oldHi);
  const newIds = idsOf(newLines, newHi);
  return { oldIds, newIds, distinct: ids.size };
}

/**
 * For every old line, the index of the new line it stays as, or -1 when it is
 * removed. The kept pairs form a longest common subsequence.
 *
 * @example
 * alignLines(["b", "c"], ["a", "b", "c"]) // Int32Array [1, 2]
 */
export function alignLines(oldLines: readonly string[], newLines: readonly string[]): Int32Array {
  const n = oldLines.length;
  const m = newLines.length;
  const match = new Int32Array(n).fill(-1);
  // The common ends are matched by text, before any line is numbered.
  let lo = 0;
  while (lo < n && lo < m && oldLines[lo] === newLines[lo]) {
    match[lo] = lo;
    lo += 1;
  }
  let oldHi = n;
  let newHi = m;
  while (oldHi > lo && newHi > lo && oldLines[oldHi - 1] === newLines[newHi - 1]) {
    oldHi -= 1;
    newHi -= 1;
    match[oldHi] = newHi;
  }
  if (oldHi === lo || newHi === lo) return match;

  const { oldIds, newIds, distinct } = lineIds(oldLines, newLines, lo, oldHi, newHi);
  // Lines present on one side only can never be kept: search without them.
  const onNew = new Uint8Array(distinct);
  const onOld = new Uint8Array(distinct);
  for (const id of newIds) onNew[id] = 1;
  for (const id of oldIds) onOld[id] = 1;
  const oldKept = keptIndexes(oldIds, onNew);
  const newKept = keptIndexes(newIds, onOld);
  const a = pick(oldIds, oldKept);
  const b = pick(newIds, newKept);
  const reduced = new Int32Array(a.length).fill(-1);
  new MyersSearch(a, b, reduced).compare(0, a.length, 0, b.length);
  for (let at = 0; at < a.length; at += 1) {
    const partner = reduced[at] ?? -1;
    if (partner >= 0) match[lo + (oldKept[at] ?? 0)] = lo + (newKept[partner] ?? 0);
  }
  return match;
}

function keptIndexes(ids: Int32Array, present: Uint8Array): Int32Array {
  const kept = new Int32Array(ids.length);
  let count = 0;
  for (let at = 0; at < ids.length; at += 1) if (present[ids[at] ?? 0] === 1) kept[count++] = at;
  return kept.subarray(0, count);
}

function pick(ids: Int32Array, indexes: Int32Array): Int32Array {
  const result = new Int32Array(indexes.length);
  for (let at = 0; at < indexes.length; at += 1) result[at] = ids[indexes[at] ?? 0] ?? 0;
  return result;
}

/**
 * Myers' search for a shortest edit script in linear space: each box is split
 * at the middle snake of an optimal path, and both halves are solved in turn.
 */
class MyersSearch {
  private readonly forward: Int32Array;
  private readonly backward: Int32Array;
  private readonly offset: number;

  constructor(
    private readonly a: Int32Array,
    private readonly b: Int32Array,
    private readonly match: Int32Array,
  ) {
    const size = a.length + b.length + 3;
    this.offset = size;
    this.forward = new Int32Array(2 * size + 1);
    this.backward = new Int32Array(2 * size + 1);
  }

  compare(aLo: number, aHi: number, bLo: number, bHi: number): void {
    const { a, b, match } = this;
    // A stack in place of recursion keeps deep splits off the call stack.
    const boxes: number[] = [aLo, aHi, bLo, bHi];
    while (boxes.length > 0) {
      let y1 = boxes.pop() ?? 0;
      let y0 = boxes.pop() ?? 0;
      let x1 = boxes.pop() ?? 0;
      let x0 = boxes.pop() ?? 0;
      while (x0 < x1 && y0 < y1 && a[x0] === b[y0]) match[x0++] = y0++;
      while (x0 < x1 && y0 < y1 && a[x1 - 1] === b[y1 - 1]) match[--x1] = --y1;
      if (x0 === x1 || y0 === y1) continue;
      const snake = this.middleSnake(x0, x1, y0, y1);
      const [sx, sy, ex] = snake;
      // A split that leaves the whole box on one side would never end.
      if (ex === sx && ((sx === x0 && sy === y0) || (sx === x1 && sy === y1))) continue;
      for (let k = 0; k < ex - sx; k += 1) match[sx + k] = sy + k;
      boxes.push(x0, sx, y0, sy, ex, x1, sy + (ex - sx), y1);
    }
  }

  /** Start x, start y and end x of the middle snake of an optimal path through the box. */
  private middleSnake(x0: number, x1: number, y0: number, y1: number): [number, number, number] {
    const { a, b, forward, backward, offset } = this;
    const n = x1 - x0;
    const m = y1 - y0;
    const delta = n - m;
    const odd = (delta & 1) !== 0;
    const limit = Math.ceil((n + m) / 2);
    forward[offset + 1] = 0;
    backward[offset + 1] = 0;
    for (let d = 0; d <= limit; d += 1) {
      for (let k = -d; k <= d; k += 2) {
        const at = offset + k;
        let x =
          k === -d || (k !== d && (forward[at - 1] ?? 0) < (forward[at + 1] ?? 0))
            ? (forward[at + 1] ?? 0)
            : (forward[at - 1] ?? 0) + 1;
        let y = x - k;
        const sx = x;
        const sy = y;
        while (x < n && y < m && a[x0 + x] === b[y0 + y]) {
          x += 1;
          y += 1;
        }
        forward[at] = x;
        const back = delta - k;
        if (odd && back >= -(d - 1) && back <= d - 1 && x + (backward[offset + back] ?? 0) >= n) {
          return [x0 + sx, y0 + sy, x0 + x];
        }
      }
      for (let k = -d; k <= d; k += 2) {
        const at = offset + k;
        let x =
          k === -d || (k !== d && (backward[at - 1] ?? 0) < (backward[at + 1] ?? 0))
            ? (backward[at + 1] ?? 0)
            : (backward[at - 1] ?? 0) + 1;
        let y = x - k;
        const sx = x;
        while (x < n && y < m && a[x1 - 1 - x] === b[y1 - 1 - y]) {
          x += 1;
          y += 1;
        }
        backward[at] = x;
        const front = delta - k;
        if (!odd && front >= -d && front <= d && x + (forward[offset + front] ?? 0) >= n) {
          // In forward coordinates the snake runs from (n - x, m - y) to (n - sx, …).
          return [x1 - x, y1 - y, x1 - sx];
        }
      }
    }
    // Unreachable for non-empty boxes; keep the search finite regardless.
    return [x0, y0, x0];
  }
}
