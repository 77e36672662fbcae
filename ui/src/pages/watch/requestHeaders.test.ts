import { describe, expect, it, vi } from "vitest";
import type { HeaderRow } from "./requestHeaders";
import { applyRequestHeaders, requestHeaderEntries } from "./requestHeaders";

const row = (key: string, value: string): HeaderRow => ({ key, value });

describe("requestHeaderEntries", () => {
  it.each<[string, HeaderRow[], [string, string][]]>([
    ["no rows", [], []],
    ["one row", [row("X-Token", "abc")], [["X-Token", "abc"]]],
    ["an empty key is skipped", [row("", "lost"), row("Referer", "http://a/")], [["Referer", "http://a/"]]],
    ["an empty value is sent", [row("X-Empty", "")], [["X-Empty", ""]]],
    ["the exact key User-Agent is skipped", [row("User-Agent", "TV/1.0")], []],
    ["another case of user-agent is sent", [row("user-agent", "TV/1.0")], [["user-agent", "TV/1.0"]]],
    ["USER-AGENT is sent", [row("USER-AGENT", "TV/1.0")], [["USER-AGENT", "TV/1.0"]]],
    ["a key with a blank around User-Agent is not the exact key", [row(" User-Agent", "x")], [[" User-Agent", "x"]]],
    [
      "a later row with the same key wins, in the place of the first",
      [row("X-A", "1"), row("X-B", "2"), row("X-A", "3")],
      [["X-A", "3"], ["X-B", "2"]],
    ],
    ["keys that differ in case are different keys", [row("X-A", "1"), row("x-a", "2")], [["X-A", "1"], ["x-a", "2"]]],
    ["a skipped row does not remove an earlier one", [row("X-A", "1"), row("", "2")], [["X-A", "1"]]],
    ["values are sent as typed", [row("Cookie", "  a=1; b=2  ")], [["Cookie", "  a=1; b=2  "]]],
  ])("%s", (_name, rows, expected) => {
    expect(requestHeaderEntries(rows)).toEqual(expected);
  });
});

// A stand-in for the engine's request that records what the rule does to it.
function fakeRequest(readyState: number, refused: string[] = []) {
  const calls: string[] = [];
  const xhr = {
    readyState,
    open: vi.fn((method: string, url: string) => calls.push(`open ${method} ${url}`)),
    setRequestHeader: vi.fn((name: string, value: string) => {
      if (refused.includes(name)) throw new DOMException("invalid header name", "SyntaxError");
      calls.push(`${name}: ${value}`);
    }),
  };
  return { xhr: xhr as unknown as XMLHttpRequest, calls };
}

describe("applyRequestHeaders", () => {
  it("opens an unopened request before it sets the headers", () => {
    const { xhr, calls } = fakeRequest(XMLHttpRequest.UNSENT);
    applyRequestHeaders(xhr, "http://127.0.0.1/a.m3u8", [row("X-A", "1"), row("User-Agent", "no")]);
    expect(calls).toEqual(["open GET http://127.0.0.1/a.m3u8", "X-A: 1"]);
  });

  it("leaves an opened request open", () => {
    const { xhr, calls } = fakeRequest(XMLHttpRequest.OPENED);
    applyRequestHeaders(xhr, "http://127.0.0.1/seg1.ts", [row("X-A", "1")]);
    expect(calls).toEqual(["X-A: 1"]);
  });

  it("sets each key once, with the later value", () => {
    const { xhr, calls } = fakeRequest(XMLHttpRequest.OPENED);
    applyRequestHeaders(xhr, "http://127.0.0.1/seg1.ts", [row("X-A", "1"), row("X-A", "2")]);
    expect(calls).toEqual(["X-A: 2"]);
  });

  it("leaves out a header that the web view refuses and sets the others", () => {
    const log = vi.spyOn(console, "log").mockImplementation(() => {});
    const { xhr, calls } = fakeRequest(XMLHttpRequest.OPENED, ["bad name"]);
    applyRequestHeaders(xhr, "http://127.0.0.1/a.m3u8", [row("bad name", "1"), row("X-B", "2")]);
    expect(calls).toEqual(["X-B: 2"]);
    expect(log).toHaveBeenCalledWith("request header refused:", "bad name", expect.any(DOMException));
    log.mockRestore();
  });
});
