import { describe, expect, it } from "vitest";
import { reorderedAfterDrop } from "./reorder";

const five = ["1", "2", "3", "4", "5"];
const same = (item: string) => item;

describe("reorderedAfterDrop", () => {
  it.each([
    ["the third onto the first", "3", "1", ["3", "1", "2", "4", "5"]],
    ["the first onto the third", "1", "3", ["2", "3", "1", "4", "5"]],
    ["the last onto the first", "5", "1", ["5", "1", "2", "3", "4"]],
    ["the second onto its neighbour below", "2", "3", ["1", "3", "2", "4", "5"]],
  ])("moves %s", (_, active, over, expected) => {
    expect(reorderedAfterDrop(five, same, active, over)).toEqual(expected);
  });

  it.each([
    ["dropped on itself", "3", "3"],
    ["dropped outside the list", "3", null],
    ["dropped on an unknown item", "3", "9"],
  ])("changes nothing when %s", (_, active, over) => {
    expect(reorderedAfterDrop(five, same, active, over)).toBeNull();
  });

  it("leaves the given list as it was", () => {
    const items = [...five];
    reorderedAfterDrop(items, same, "3", "1");
    expect(items).toEqual(five);
  });
});
