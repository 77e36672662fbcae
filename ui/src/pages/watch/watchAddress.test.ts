import { describe, expect, it } from "vitest";
import { watchUrlOfEvent, watchUrlOfQuery } from "./watchAddress";

// The player window's address as the detail page builds it: both values
// percent-encoded as query values.
const addressQuery = (url: string) => `?platform=${encodeURIComponent("Linux")}&url=${encodeURIComponent(url)}`;

describe("watchUrlOfQuery", () => {
  it.each([
    "http://127.0.0.1:8080/live/index.m3u8",
    "http://127.0.0.1/play?id=5&token=a&b=c",
    "http://127.0.0.1/a.m3u8?x=1?y=2",
    "http://127.0.0.1/a.m3u8#fragment",
    "http://127.0.0.1/a.m3u8?q=a&b?c#d&e",
    "http://127.0.0.1/a b+c%20d.m3u8",
    "http://127.0.0.1/频道/直播.m3u8?名=值",
    "",
  ])("reads %j back whole", (url) => {
    expect(watchUrlOfQuery(addressQuery(url))).toBe(url);
  });

  it.each([
    ["no query", "", null],
    ["no url value", "?platform=Linux", null],
    ["url before platform", "?url=http%3A%2F%2F127.0.0.1%2Fa&platform=Linux", "http://127.0.0.1/a"],
    ["a plus sign means a blank", "?url=a+b", "a b"],
  ])("%s", (_name, search, expected) => {
    expect(watchUrlOfQuery(search)).toBe(expected);
  });
});

describe("watchUrlOfEvent", () => {
  const row = { index: 3, name: "News", url: "http://127.0.0.1/b.m3u8?a=1&b=2#c" };
  it.each<[string, unknown, string | null]>([
    ["a changeWatchUrl event", { name: "changeWatchUrl", payload: { data: row } }, row.url],
    ["another event name", { name: "somethingElse", payload: { data: row } }, null],
    ["a name in another case", { name: "changewatchurl", payload: { data: row } }, null],
    ["no payload", { name: "changeWatchUrl" }, null],
    ["a payload without data", { name: "changeWatchUrl", payload: {} }, null],
    ["data without url", { name: "changeWatchUrl", payload: { data: { name: "x" } } }, null],
    ["a url that is no text", { name: "changeWatchUrl", payload: { data: { url: 5 } } }, null],
    ["nothing at all", null, null],
  ])("%s", (_name, event, expected) => {
    expect(watchUrlOfEvent(event)).toBe(expected);
  });
});
