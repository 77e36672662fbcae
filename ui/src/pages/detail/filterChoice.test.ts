import { describe, expect, it } from "vitest";
import { groupsWithChoice, resolutionsWithChoice, shownChoice } from "./filterChoice";

describe("groupsWithChoice", () => {
  it("ticks exactly the chosen keys, keeping the list order", () => {
    const groups = [
      { key: "News", checked: true },
      { key: "2024", checked: false },
      { key: "Sports", checked: false },
    ];
    expect(groupsWithChoice(groups, ["Sports", "2024"])).toEqual([
      { key: "News", checked: false },
      { key: "2024", checked: true },
      { key: "Sports", checked: true },
    ]);
  });
});

describe("resolutionsWithChoice", () => {
  it("matches the class codes", () => {
    const list = [
      { name: "SD", value: "SD", checked: false },
      { name: "HD", value: "HD", checked: true },
    ];
    expect(resolutionsWithChoice(list, ["SD"]).map((entry) => entry.checked)).toEqual([true, false]);
  });
});

describe("shownChoice", () => {
  it.each([
    ["keeps the order of choosing", ["B", "A"], ["A", "B"], ["B", "A"]],
    ["empties after a reload cleared every flag", ["B", "A"], [], []],
    ["drops a chosen group the list no longer ticks", ["B", "A"], ["A"], ["A"]],
  ])("%s", (_, chosen, ticked, expected) => {
    expect(shownChoice(chosen, ticked)).toEqual(expected);
  });
});
