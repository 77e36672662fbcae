import { describe, expect, it } from "vitest";
import { headerCheckState, selectAllStep, toggledSelection, type HeaderCheckState } from "./selection";
import { makeRows } from "./testing/fakeDetailContext";

describe("headerCheckState", () => {
  const cases: [number[], number, HeaderCheckState][] = [
    [[], 0, "clear"],
    [[], 3, "clear"],
    [[2], 3, "indeterminate"],
    [[3, 1], 3, "indeterminate"],
    [[1, 2, 3], 3, "checked"],
    // The count decides, as it does for the header: a selection of stale indexes still counts.
    [[7, 8, 9], 3, "checked"],
  ];
  it.each(cases)("selection %j of %i rows is %s", (selectedArr, rowCount, state) => {
    expect(headerCheckState(selectedArr, rowCount)).toBe(state);
  });
});

describe("selectAllStep", () => {
  const rows = makeRows(3);

  it("selects every shown row, in row order, when nothing is selected", () => {
    expect(selectAllStep([], rows)).toEqual({ value: 1, selectedArr: [1, 2, 3] });
  });

  it.each([[[2]], [[1, 2, 3]]])("clears the selection %j", (selectedArr) => {
    expect(selectAllStep(selectedArr, rows)).toEqual({ value: 0, selectedArr: [] });
  });

  it("selects nothing in an empty table", () => {
    expect(selectAllStep([], [])).toEqual({ value: 1, selectedArr: [] });
  });
});

describe("toggledSelection", () => {
  it.each([
    [[], 4, [4]],
    [[1, 3], 2, [1, 3, 2]],
    [[1, 3, 2], 3, [1, 2]],
  ])("%j toggling %i gives %j", (selectedArr, index, expected) => {
    expect(toggledSelection(selectedArr, index)).toEqual(expected);
  });
});
