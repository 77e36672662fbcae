import { describe, expect, it } from "vitest";
import { buildPlayerOptions, playbackEngine } from "./playerOptions";

describe("buildPlayerOptions", () => {
  it("builds the fixed options and one source with the URL unchanged", () => {
    expect(buildPlayerOptions(" http://127.0.0.1/a.m3u8?x=1&y=2#z ", "video/mp2t")).toEqual({
      autoplay: true,
      controls: true,
      responsive: true,
      fluid: true,
      muted: true,
      playsInline: true,
      overrideNative: true,
      sources: [{ src: " http://127.0.0.1/a.m3u8?x=1&y=2#z ", type: "video/mp2t" }],
    });
  });

  it("builds a new record on every play, also for the same URL", () => {
    const first = buildPlayerOptions("http://127.0.0.1/a.m3u8", "application/x-mpegURL");
    const second = buildPlayerOptions("http://127.0.0.1/a.m3u8", "application/x-mpegURL");
    expect(second).toEqual(first);
    expect(second).not.toBe(first);
    expect(second.sources).not.toBe(first.sources);
  });

  it("gives a source without a type when the settings hold no player source", () => {
    expect(buildPlayerOptions("http://127.0.0.1/a", undefined).sources).toEqual([{ src: "http://127.0.0.1/a", type: "" }]);
  });
});

describe("playbackEngine", () => {
  it.each([
    ["application/x-mpegURL", "hls"],
    ["application/x-mpegurl", "hls"],
    ["APPLICATION/X-MPEGURL", "hls"],
    ["video/mp2t", "element"],
    ["", "element"],
    ["application/vnd.apple.mpegurl", "element"],
    ["video/mp4", "element"],
  ])("plays %j through %s", (type, engine) => {
    expect(playbackEngine(type)).toBe(engine);
  });
});
