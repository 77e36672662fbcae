import { describe, expect, it } from "vitest";
import { afterEdit, largeTextLimit, pasteInto, previewLength, splitForField } from "./largeInput";

const line = "#EXTINF:-1,Channel\nhttp://127.0.0.1/stream.m3u8\n";
const large = line.repeat(Math.ceil(largeTextLimit / line.length) + 10);

describe("large input", () => {
  it("keeps a small text whole", () => {
    expect(splitForField("abc\ndef")).toEqual({ shown: "abc\ndef", held: "" });
  });

  it("shows the first whole lines of a large text and holds the rest", () => {
    const { shown, held } = splitForField(large);
    expect(shown + held).toBe(large);
    expect(shown.length).toBeLessThanOrEqual(previewLength);
    expect(shown.length).toBeGreaterThan(previewLength - line.length);
    expect(shown.endsWith("\n")).toBe(true);
  });

  it("cuts a large text without line breaks at the preview length, never inside a surrogate pair", () => {
    const plain = "x".repeat(largeTextLimit);
    expect(splitForField(plain).shown).toHaveLength(previewLength);
    const emoji = "x".repeat(previewLength - 1) + "😀" + "x".repeat(largeTextLimit);
    const { shown, held } = splitForField(emoji);
    expect(shown).toHaveLength(previewLength - 1);
    expect(held.startsWith("😀")).toBe(true);
  });

  it.each([
    { name: "into an empty field", start: 0, end: 0, before: { shown: "", held: "" }, whole: large },
    { name: "after typed text", start: 3, end: 3, before: { shown: "ab\n", held: "" }, whole: "ab\n" + large },
    { name: "over a selection", start: 1, end: 2, before: { shown: "a-b", held: "" }, whole: "a" + large + "b" },
    { name: "before held text", start: 0, end: 0, before: { shown: "s", held: "h" }, whole: large + "sh" },
  ])("pastes $name and keeps the whole text", ({ start, end, before, whole }) => {
    const after = pasteInto(before, start, end, large);
    expect(after.shown + after.held).toBe(whole);
  });

  it("keeps the held part through edits of the shown part, and drops it when the field is emptied", () => {
    const held = splitForField(large);
    expect(afterEdit(held, "edited")).toEqual({ shown: "edited", held: held.held });
    expect(afterEdit(held, "")).toEqual({ shown: "", held: "" });
  });
});
