import { describe, expect, it } from "vitest";
import { addKeyword, removeChip, type KeywordInput } from "./keywordChips";

describe("addKeyword", () => {
  const cases: [string, KeywordInput, KeywordInput][] = [
    ["an empty field changes nothing", { typed: "", chips: ["a"] }, { typed: "", chips: ["a"] }],
    ["a new word becomes the last chip", { typed: "news", chips: ["cctv"] }, { typed: "", chips: ["cctv", "news"] }],
    ["a word already present is dropped, the field still empties", { typed: "news", chips: ["news"] }, { typed: "", chips: ["news"] }],
    ["other capitals make another chip", { typed: "News", chips: ["news"] }, { typed: "", chips: ["news", "News"] }],
    ["blanks count and are kept", { typed: " news ", chips: ["news"] }, { typed: "", chips: ["news", " news "] }],
    ["a text of blanks is a chip", { typed: "  ", chips: [] }, { typed: "", chips: ["  "] }],
  ];
  it.each(cases)("%s", (_, input, expected) => {
    expect(addKeyword(input)).toEqual(expected);
  });
});

describe("removeChip", () => {
  it.each([
    [["a", "b", "c"], 0, ["b", "c"]],
    [["a", "b", "c"], 2, ["a", "b"]],
    [["a"], 0, []],
  ])("%j without position %i is %j", (chips, position, expected) => {
    expect(removeChip(chips, position)).toEqual(expected);
  });
});
