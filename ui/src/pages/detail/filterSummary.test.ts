import { describe, expect, it } from "vitest";
import { filterSummary, type SummaryPart } from "./filterSummary";

/** The parts as one line: keys in braces, chips in angle brackets. */
function spelled(parts: SummaryPart[]): string {
  return parts.map((part) => (part.kind === "key" ? "{" + part.key + "}" : part.kind === "chip" ? "<" + part.keyword + ">" : part.text)).join("");
}

describe("filterSummary", () => {
  it.each([
    ["nothing chosen", [], [], ""],
    ["one chip", ["cctv"], [], "{频道名称包含}:<cctv>,{需要点击【搜索】按钮进行筛选}"],
    ["two chips and one group", ["cctv", "news"], ["Sports"], "{频道名称包含}:<cctv>{或}<news>{且}{只显示分组为}[Sports]{的数据},{需要点击【搜索】按钮进行筛选}"],
    ["groups only, joined without blanks", [], ["A", "B c"], "{只显示分组为}[A,B c]{的数据},{需要点击【搜索】按钮进行筛选}"],
    ["three chips", ["a", "b", "c"], [], "{频道名称包含}:<a>{或}<b>{或}<c>,{需要点击【搜索】按钮进行筛选}"],
  ])("%s", (_, chips, groups, expected) => {
    expect(spelled(filterSummary(chips, groups))).toBe(expected);
  });

  it("numbers the chips by position so the delete icon removes the right one", () => {
    const chips = filterSummary(["x", "x "], []).filter((part) => part.kind === "chip");
    expect(chips).toEqual([
      { kind: "chip", keyword: "x", position: 0 },
      { kind: "chip", keyword: "x ", position: 1 },
    ]);
  });
});
