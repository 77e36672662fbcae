import { describe, expect, it } from "vitest";
import {
  formFromSettings,
  parseConcurrency,
  parseCustomLinks,
  parseLeadingNumber,
  parseTimeout,
  settingsFromForm,
} from "./settingsFields";

describe("settings fields", () => {
  it.each([
    ["8000", 8000],
    ["12abc", 12],
    ["  42", 42],
    ["-5", -5],
    ["+7x", 7],
    ["007", 7],
    ["", null],
    ["abc", null],
    ["1.5", 1],
    ["- 3", null],
    ["++3", null],
  ])("timeout typed as %j holds %j", (typed, expected) => {
    expect(parseTimeout(typed)).toBe(expected);
    expect(parseLeadingNumber(typed)).toBe(expected);
  });

  it.each([
    ["3", 3],
    ["12abc", 12],
    ["", 1],
    ["abc", 1],
    ["0", 1],
    ["-4", 1],
    [" 25", 25],
  ])("concurrency typed as %j holds %j", (typed, expected) => {
    expect(parseConcurrency(typed)).toBe(expected);
  });

  it.each([
    {
      text: "star movies,https://example.com/a.m3u\nstar plus,https://example.com/b.m3u",
      links: [
        { name: "star movies", url: "https://example.com/a.m3u" },
        { name: "star plus", url: "https://example.com/b.m3u" },
      ],
    },
    { text: "one,http://x/1.m3u\n", links: [{ name: "one", url: "http://x/1.m3u" }, { name: "" }] },
    { text: "no comma here", links: [{ name: "no comma here" }] },
    { text: "a,b,c", links: [{ name: "a", url: "b" }] },
    { text: " spaced , http://x ", links: [{ name: " spaced ", url: " http://x " }] },
    { text: "dup,1\ndup,2", links: [{ name: "dup", url: "1" }, { name: "dup", url: "2" }] },
    { text: "", links: [{ name: "" }] },
    { text: "a,", links: [{ name: "a", url: "" }] },
  ])("custom link lines $text", ({ text, links }) => {
    expect(parseCustomLinks(text)).toEqual(links);
  });

  it("fills missing or null fields from their fallbacks", () => {
    expect(formFromSettings({ httpRequestTimeout: null, concurrent: null })).toEqual({
      httpRequestTimeout: 8000,
      concurrent: 1,
      language: "en",
      customLink: [],
      privateHost: "",
      playerSource: "",
    });
  });

  it("copies the custom links, so the page's edits do not reach the live record", () => {
    const customLink = [{ name: "a", url: "http://x" }];
    const form = formFromSettings({ customLink });
    form.customLink.push({ name: "b" });
    expect(customLink).toHaveLength(1);
  });

  it("saves exactly six fields in the record's order", () => {
    const record = settingsFromForm(
      formFromSettings({ httpRequestTimeout: 500, concurrent: 4, language: "zh", privateHost: "h", playerSource: "video/mp2t" }),
    );
    expect(Object.keys(record)).toEqual(["httpRequestTimeout", "customLink", "concurrent", "language", "privateHost", "playerSource"]);
    expect(record).toEqual({ httpRequestTimeout: 500, customLink: [], concurrent: 4, language: "zh", privateHost: "h", playerSource: "video/mp2t" });
  });
});
