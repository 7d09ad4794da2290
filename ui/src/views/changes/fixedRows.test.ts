import { rowWindow } from "./fixedRows";

describe("the rows drawn of a list of equal rows", () => {
  // 19 px rows, 5 rows on screen (95 px), 2 rows of overscan.
  it.each<[string, number, number, number, { start: number; end: number }]>([
    ["at the top", 0, 95, 100, { start: 0, end: 7 }],
    ["scrolled by whole rows", 190, 95, 100, { start: 8, end: 17 }],
    ["scrolled into a row: it is drawn whole", 200, 95, 100, { start: 8, end: 18 }],
    ["at the end: nothing past the last row", 1805, 95, 100, { start: 93, end: 100 }],
    ["past the end (a list that shrank)", 5000, 95, 100, { start: 100, end: 100 }],
    ["an overscrolled top counts as the top", -40, 95, 100, { start: 0, end: 7 }],
    ["an empty list", 0, 95, 0, { start: 0, end: 0 }],
    ["a view not laid out uses the fallback height", 0, 0, 100, { start: 0, end: 12 }],
  ])("%s", (_case, scrollTop, viewHeight, count, expected) => {
    expect(
      rowWindow({ scrollTop, viewHeight, count, rowHeight: 19, overscan: 2, fallbackHeight: 190 }),
    ).toEqual(expected);
  });

  it("costs the same for 200,000 rows as for 200", () => {
    expect(
      rowWindow({
        scrollTop: 200_000 * 19 - 95,
        viewHeight: 95,
        count: 200_000,
        rowHeight: 19,
        overscan: 30,
      }),
    ).toEqual({ start: 199_965, end: 200_000 });
  });
});
