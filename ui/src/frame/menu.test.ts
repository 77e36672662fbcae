import { describe, expect, it } from "vitest";
import { entriesForMode, headerStateForPath, initialHeaderState, menuEntries, type HeaderState } from "./menu";

const settingsEntry = menuEntries[4];
const hidden: HeaderState = { showHeader: false };

function title(state: HeaderState): string | null {
  return state.showHeader && "name" in state ? state.name : null;
}

describe("side menu", () => {
  it.each([
    [0, ["/check", "/public", "/task", "/settings"]],
    [1, ["/check", "/public", "/watch", "/task", "/settings"]],
  ])("in run mode %i shows %j", (mode, uris) => {
    expect(entriesForMode(mode).map((entry) => entry.uri)).toEqual(uris);
  });

  it("starts with the header of the first entry", () => {
    expect(title(initialHeaderState)).toBe("检测源");
  });
});

describe("header state", () => {
  it.each([
    { from: initialHeaderState, path: "/detail", shown: null },
    { from: initialHeaderState, path: "/settings", shown: "系统设置" },
    { from: initialHeaderState, path: "/public", shown: "公共订阅源" },
    { from: initialHeaderState, path: "/watch", shown: "在线观看" },
    { from: initialHeaderState, path: "/task", shown: "定时检查任务" },
    { from: settingsEntry, path: "/check", shown: "检测源" },
    { from: settingsEntry, path: "/", shown: "系统设置" },
    { from: hidden, path: "/", shown: null },
    { from: hidden, path: "/check", shown: "检测源" },
    { from: settingsEntry, path: "/settings/", shown: "系统设置" },
    { from: hidden, path: "/watch/single", shown: null },
  ])("from $from.name going to $path shows $shown", ({ from, path, shown }) => {
    expect(title(headerStateForPath(from, path))).toBe(shown);
  });
});
