import { describe, expect, it } from "vitest";
import { keptScroll, rowWindow, scrolledTo, type RowWindow, type ScrollPosition } from "./tableWindow";

// A 605 px container less the 48 px header.
const body = 557;

describe("rowWindow", () => {
  const cases: [string, ScrollPosition, number, RowWindow][] = [
    ["the top, ten rows ahead", { top: 0, direction: "forward" }, 100_000, { start: 0, stop: 16 }],
    ["scrolling down: one row behind, ten ahead", { top: 8000, direction: "forward" }, 100_000, { start: 99, stop: 116 }],
    ["scrolling up: ten rows ahead (above), one behind", { top: 8000, direction: "backward" }, 100_000, { start: 90, stop: 107 }],
    ["a row cut at the top still counts as visible", { top: 8040, direction: "forward" }, 100_000, { start: 99, stop: 117 }],
    ["the end of the list", { top: 100_000 * 80 - body, direction: "forward" }, 100_000, { start: 99_992, stop: 99_999 }],
    ["fewer rows than fit", { top: 0, direction: "forward" }, 3, { start: 0, stop: 2 }],
    ["no rows", { top: 0, direction: "forward" }, 0, { start: 0, stop: -1 }],
  ];
  it.each(cases)("%s", (_, scroll, rowCount, expected) => {
    expect(rowWindow(scroll, body, rowCount)).toEqual(expected);
  });

  it("draws the same small number of rows anywhere in a long list", () => {
    const drawn = [0, 1_000, 4_000_000, 7_999_000].map((top) => {
      const range = rowWindow({ top, direction: "forward" }, body, 100_000);
      return range.stop - range.start + 1;
    });
    expect(Math.max(...drawn)).toBeLessThanOrEqual(19);
  });

  it("draws nothing in a container no higher than its header", () => {
    expect(rowWindow({ top: 0, direction: "forward" }, 0, 10)).toEqual({ start: 0, stop: -1 });
  });
});

describe("scrolledTo", () => {
  it.each([
    [{ top: 100, direction: "forward" }, 180, "forward"],
    [{ top: 100, direction: "forward" }, 20, "backward"],
    [{ top: 20, direction: "backward" }, 60, "forward"],
  ] as [ScrollPosition, number, string][])("from %j to %i scrolls %s", (previous, top, direction) => {
    expect(scrolledTo(previous, top)).toEqual({ top, direction });
  });

  it("keeps the same position object when the offset did not change", () => {
    const previous: ScrollPosition = { top: 100, direction: "backward" };
    expect(scrolledTo(previous, 100)).toBe(previous);
  });
});

describe("keptScroll", () => {
  // Rows 100 to 107 are visible from 8010 px until 8080 px.
  const at8010: ScrollPosition = { top: 8010, direction: "forward" };
  it.each([
    ["within the same rows", 8060, false],
    ["to the next row", 8090, true],
    ["back a little, where the overscan turns", 8005, true],
    ["to the same offset", 8010, false],
  ] as [string, number, boolean][])("scrolling %s redraws: %s", (_, top, redraws) => {
    const kept = keptScroll(at8010, top, body, 100_000);
    expect(kept !== at8010).toBe(redraws);
    if (redraws) expect(kept).toEqual(scrolledTo(at8010, top));
  });

  it("keeps the position while the drawn rows are the same, however far it moved within them", () => {
    let kept = at8010;
    for (const top of [8020, 8050, 8079]) kept = keptScroll(kept, top, body, 100_000);
    expect(kept).toBe(at8010);
    expect(rowWindow(kept, body, 100_000)).toEqual(rowWindow({ top: 8079, direction: "forward" }, body, 100_000));
  });
});
