import { afterEach, describe, expect, it, vi } from "vitest";
import { setChannel } from "../../bridge/channel";
import { FakeChannel } from "../../test/fakeChannel";
import { makeRow } from "./testing/fakeDetailContext";
import { watchRow, watchWindowUrl } from "./watchRow";

afterEach(() => vi.restoreAllMocks());

function fakeHost(windowOpen: boolean): FakeChannel {
  const fake = new FakeChannel().handle("is_window_open", () => windowOpen);
  setChannel(fake);
  return fake;
}

describe("watchRow", () => {
  const row = makeRow(7, { name: "Seven", url: "http://127.0.0.1:8080/live.m3u8?a=1&b=2#x" });

  it("opens the player window when none is open", async () => {
    const fake = fakeHost(false);
    await watchRow(row, "Linux");
    expect(fake.calls).toEqual([
      { command: "is_window_open", args: { label: "watch" } },
      {
        command: "open_window",
        args: {
          label: "watch",
          url: "/watch/single?platform=Linux&url=" + encodeURIComponent(row.url),
          title: "Seven",
          width: 1024,
          height: 600,
          skipTaskbar: true,
          decorations: false,
        },
      },
    ]);
  });

  it("switches the open player window to the row instead of opening another", async () => {
    const fake = fakeHost(true);
    await watchRow(row, "Linux");
    expect(fake.calls).toEqual([
      { command: "is_window_open", args: { label: "watch" } },
      { command: "broadcast_event", args: { name: "changeWatchUrl", payload: { data: row } } },
    ]);
  });

  it("writes a failure to open the window to the console only", async () => {
    const fake = fakeHost(false).handle("open_window", () => {
      throw new Error("a window labelled watch is already open");
    });
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    await expect(watchRow(row, "Linux")).resolves.toBeUndefined();
    expect(fake.callsOf("open_window")).toHaveLength(1);
    expect(logged).toHaveBeenCalledWith(expect.any(String), expect.objectContaining({ message: "a window labelled watch is already open" }));
  });
});

describe("watchWindowUrl", () => {
  it.each([
    "http://127.0.0.1/a.m3u8?token=1&user=2",
    "http://127.0.0.1/a.m3u8#fragment",
    "http://127.0.0.1/what?.m3u8",
    "http://127.0.0.1/a b%20c.m3u8",
  ])("hands %s to the player window whole", (url) => {
    const address = new URL(watchWindowUrl("Linux", url), "http://127.0.0.1");
    expect(address.pathname).toBe("/watch/single");
    expect(address.hash).toBe("");
    expect([...address.searchParams.keys()]).toEqual(["platform", "url"]);
    expect(address.searchParams.get("url")).toBe(url);
  });

  it("encodes the platform as a query value too", () => {
    expect(watchWindowUrl("a&b", "u")).toBe("/watch/single?platform=a%26b&url=u");
  });
});
