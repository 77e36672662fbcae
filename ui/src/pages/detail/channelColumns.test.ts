import { describe, expect, it } from "vitest";
import { mediaLine } from "./channelColumns";

describe("mediaLine", () => {
  it.each([
    ["no stream details", { video: null, audio: null }, "-"],
    ["video only", { video: { width: 1920, height: 1080, codec: "h264" }, audio: null }, "1920x1080-h264-"],
    ["audio only", { video: null, audio: { codec: "aac", channels: 2 } }, "-aac-2 audio channels"],
    ["both", { video: { width: 1280, height: 720, codec: "hevc" }, audio: { codec: "mp3", channels: 6 } }, "1280x720-hevc-mp3-6 audio channels"],
  ])("%s", (_, row, expected) => {
    expect(mediaLine(row)).toBe(expected);
  });
});
