import { describe, expect, it } from "vitest";
import { buildSourceList, sourceText } from "./sources";

const playlist = (code: string) => "https://iptv-org.github.io/iptv/countries/" + code + ".m3u";

describe("public source list", () => {
  it("starts with the four built-in countries", () => {
    expect(buildSourceList(undefined)).toEqual([
      { country: "🇨🇳 China", url: [playlist("cn"), playlist("tw"), playlist("hk")] },
      { country: "🇯🇵 Japan", url: [playlist("jp")] },
      { country: "🇰🇵 North Korea", url: [playlist("kp")] },
      { country: "🇰🇷 South Korea", url: [playlist("kr")] },
    ]);
  });

  it("adds the custom links after them, as stored", () => {
    const list = buildSourceList([{ name: "mine", url: "http://127.0.0.1/a.m3u" }, { name: "mine" }, { name: "", url: "u" }]);
    expect(list.slice(4)).toEqual([
      { country: "mine", url: ["http://127.0.0.1/a.m3u"] },
      { country: "mine", url: [undefined] },
      { country: "", url: ["u"] },
    ]);
  });

  it("gives a fresh copy each time, so no visit changes the next one's list", () => {
    buildSourceList([])[0].url.push("changed");
    expect(buildSourceList([])[0].url).toHaveLength(3);
  });

  it.each([
    { entry: undefined, text: "" },
    { entry: { country: "x", url: [undefined] }, text: "" },
    { entry: { country: "x", url: ["a", "b", "c"] }, text: "a,b,c" },
  ])("sends $text for $entry", ({ entry, text }) => {
    expect(sourceText(entry)).toBe(text);
  });
});
