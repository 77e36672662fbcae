import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { MemoryRouter } from "react-router-dom";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Settings } from "../../bridge/types";
import { App } from "../../App";
import { setChannel } from "../../bridge/channel";
import { connectStore } from "../../bridge/mainContext";
import { initialState } from "../../bridge/store";
import { startWindow } from "../../startUp";
import { fakeWithState, renderApp } from "../../test/renderApp";
import FakeHls from "./fakeHls";

vi.mock("hls.js", () => import("./fakeHls"));

const hlsUrl = "http://127.0.0.1:9/live/index.m3u8";
const tsUrl = "http://127.0.0.1:9/live/stream.ts";

function settingsWith(playerSource: string | undefined): Settings {
  return { ...initialState().settings, playerSource };
}

function video(): HTMLVideoElement {
  const element = document.querySelector("video");
  if (!element) throw new Error("no video element");
  return element;
}

// Sets a field's whole text in one change, as a paste would.
function fill(field: HTMLElement, text: string) {
  fireEvent.change(field, { target: { value: text } });
}

let logged: unknown[][];

beforeEach(() => {
  FakeHls.instances.length = 0;
  logged = [];
  // jsdom's media element has no playback; the tests watch what is asked of it.
  vi.spyOn(HTMLMediaElement.prototype, "load").mockImplementation(() => {});
  vi.spyOn(HTMLMediaElement.prototype, "pause").mockImplementation(() => {});
  vi.spyOn(HTMLMediaElement.prototype, "play").mockImplementation(() => Promise.resolve());
  vi.spyOn(console, "log").mockImplementation((...args: unknown[]) => void logged.push(args));
});

// The pages go before the media element's stand-ins do, so that their
// disposal still meets the stand-ins.
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

async function openWatchPage(playerSource = "application/x-mpegURL") {
  const rendered = await renderApp("/watch", fakeWithState({ settings: settingsWith(playerSource), nowMod: 1 }));
  return { ...rendered, user: userEvent.setup({ delay: null }) };
}

describe("WatchPage", () => {
  it("shows Play only while the URL field holds text, and plays blanks as typed", async () => {
    const { user } = await openWatchPage();
    expect(screen.queryByRole("button", { name: "Play" })).toBeNull();
    fill(screen.getByTestId("watch-url"), "   ");
    await user.click(screen.getByRole("button", { name: "Play" }));
    expect(FakeHls.instances).toHaveLength(1);
    expect(FakeHls.instances[0].sources).toEqual(["   "]);
  });

  it("plays HLS through the engine attached to the page's media element, muted and inline", async () => {
    const { user } = await openWatchPage();
    fill(screen.getByTestId("watch-url"), hlsUrl);
    await user.click(screen.getByRole("button", { name: "Play" }));
    const [engine] = FakeHls.instances;
    expect(engine.media).toBe(video());
    expect(engine.sources).toEqual([hlsUrl]);
    expect(video().hasAttribute("src")).toBe(false);
    expect(video()).toMatchObject({ muted: true, controls: true, autoplay: true, playsInline: true });
    expect(logged).toContainEqual(["player is ready"]);
  });

  it.each(["video/mp2t", ""])("hands the URL to the media element itself for the type %j", async (type) => {
    const { user } = await openWatchPage(type);
    fill(screen.getByTestId("watch-url"), tsUrl);
    await user.click(screen.getByRole("button", { name: "+ Request header" }));
    fill(screen.getByTestId("header-key"), "X-Token");
    await user.click(screen.getByRole("button", { name: "Play" }));
    expect(FakeHls.instances).toHaveLength(0);
    expect(video().getAttribute("src")).toBe(tsUrl);
  });

  it("sends the header rows by the rule, and rows changed after the first play on the next requests", async () => {
    const { user } = await openWatchPage();
    fill(screen.getByTestId("watch-url"), hlsUrl);
    const addRow = screen.getByRole("button", { name: "+ Request header" });
    const typeRow = (position: number, key: string, value: string) => {
      fill(screen.getAllByTestId("header-key")[position], key);
      fill(screen.getAllByTestId("header-value")[position], value);
    };
    for (let i = 0; i < 5; i++) await user.click(addRow);
    typeRow(0, "X-Token", "first");
    typeRow(1, "", "no key");
    typeRow(2, "User-Agent", "skipped");
    typeRow(3, "user-agent", "sent");
    typeRow(4, "X-Token", "second");
    await user.click(screen.getByRole("button", { name: "Play" }));
    const [engine] = FakeHls.instances;
    expect(engine.headersOfRequest(hlsUrl)).toEqual([
      ["X-Token", "second"],
      ["user-agent", "sent"],
    ]);

    // Changed, removed and added after the play: the stream is not reloaded,
    // and the next request of the same engine carries the rows as they are now.
    fill(screen.getAllByTestId("header-value")[0], "changed");
    await user.click(screen.getAllByRole("button", { name: "delete" })[4]);
    await user.click(addRow);
    typeRow(4, "Referer", "http://127.0.0.1/");
    expect(FakeHls.instances).toHaveLength(1);
    expect(engine.headersOfRequest(hlsUrl.replace("index.m3u8", "seg1.ts"))).toEqual([
      ["X-Token", "changed"],
      ["user-agent", "sent"],
      ["Referer", "http://127.0.0.1/"],
    ]);
  });

  it("keeps the other rows' texts in place when a row is deleted", async () => {
    const { user } = await openWatchPage();
    const addRow = screen.getByRole("button", { name: "+ Request header" });
    await user.click(addRow);
    await user.click(addRow);
    fill(screen.getAllByTestId("header-key")[0], "A");
    fill(screen.getAllByTestId("header-key")[1], "B");
    await user.click(screen.getAllByRole("button", { name: "delete" })[0]);
    expect(screen.getAllByTestId("header-key").map((field) => (field as HTMLInputElement).value)).toEqual(["B"]);
  });

  it("reloads the same URL from its start on a second Play, in the same element", async () => {
    const { user } = await openWatchPage();
    fill(screen.getByTestId("watch-url"), hlsUrl);
    await user.click(screen.getByRole("button", { name: "Play" }));
    const element = video();
    await user.click(screen.getByRole("button", { name: "Play" }));
    expect(FakeHls.instances.map((engine) => engine.sources)).toEqual([[hlsUrl], [hlsUrl]]);
    expect(FakeHls.instances[0].destroyed).toBe(true);
    expect(FakeHls.instances[1].media).toBe(element);
    expect(video()).toBe(element);
    expect(HTMLMediaElement.prototype.play).toHaveBeenCalled();
    expect(logged.filter((args) => args[0] === "player is ready")).toHaveLength(1);
  });

  it("takes a changed player source at the next play without restarting the running stream", async () => {
    const { user, fake } = await openWatchPage();
    fill(screen.getByTestId("watch-url"), hlsUrl);
    await user.click(screen.getByRole("button", { name: "Play" }));
    act(() => fake.push("patch", { version: 2, fields: { settings: settingsWith("video/mp2t") } }));
    expect(FakeHls.instances[0].destroyed).toBe(false);
    await user.click(screen.getByRole("button", { name: "Play" }));
    expect(FakeHls.instances[0].destroyed).toBe(true);
    expect(video().getAttribute("src")).toBe(hlsUrl);
  });

  it("shows the player's error display on a fatal engine error and keeps the page's values", async () => {
    const { user } = await openWatchPage();
    fill(screen.getByTestId("watch-url"), hlsUrl);
    await user.click(screen.getByRole("button", { name: "Play" }));
    act(() => FakeHls.instances[0].fail({ fatal: false, details: "fragLoadError" }));
    expect(screen.queryByRole("alert")).toBeNull();
    act(() => FakeHls.instances[0].fail({ fatal: true, details: "manifestLoadError" }));
    expect(screen.getByRole("alert")).toHaveTextContent("manifestLoadError");
    expect(screen.getByTestId("watch-url")).toHaveValue(hlsUrl);
    await user.click(screen.getByRole("button", { name: "Play" }));
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("disposes of the player when the page goes", async () => {
    const { user } = await openWatchPage();
    fill(screen.getByTestId("watch-url"), hlsUrl);
    await user.click(screen.getByRole("button", { name: "Play" }));
    const element = video();
    element.setAttribute("src", "blob:left-over");
    await user.click(screen.getByText("Source Check"));
    expect(document.querySelector("video")).toBeNull();
    expect(FakeHls.instances[0].destroyed).toBe(true);
    expect(element.hasAttribute("src")).toBe(false);
    expect(logged).toContainEqual(["player will dispose"]);
  });
});

// The player window's address as the detail page builds it.
const playerAddress = (url: string) =>
  `/watch/single?platform=${encodeURIComponent("Linux")}&url=${encodeURIComponent(url)}`;

// Opens the player window in the order of the real start: the store, the
// start-up call, then the first drawing. `storedSettings` is what MainContext
// publishes once it has loaded the stored record; until then the snapshot
// holds the built-in defaults.
async function openPlayerWindow(path: string, storedSettings = settingsWith("application/x-mpegURL")) {
  const fake = fakeWithState({ nowMod: 1 });
  fake.handle("ctx.startUp", () => {
    fake.handle("ctx.snapshot", () => ({ version: 2, fields: { ...initialState(), settings: storedSettings } }));
    return null;
  });
  setChannel(fake);
  const store = connectStore();
  startWindow(store, window.localStorage);
  render(
    <MemoryRouter initialEntries={[path]}>
      <App store={store} />
    </MemoryRouter>,
  );
  return { fake, store };
}

const changeWatchUrl = (url: string) => ({ name: "changeWatchUrl", payload: { data: { index: 7, name: "Second", url } } });

describe("SingleWatchPage", () => {
  it("draws the title bar and plays the address's url whole at once", async () => {
    const url = "http://127.0.0.1:9/a.m3u8?x=1&y=2?z#frag&q";
    await openPlayerWindow(playerAddress(url));
    await waitFor(() => expect(FakeHls.instances).toHaveLength(1));
    expect(FakeHls.instances[0].sources).toEqual([url]);
    expect(document.getElementById("titlebar-close")).not.toBeNull();
  });

  it("waits for the stored player source before its first play", async () => {
    await openPlayerWindow(playerAddress(tsUrl), settingsWith("video/mp2t"));
    await waitFor(() => expect(document.querySelector("video")).not.toBeNull());
    expect(video().getAttribute("src")).toBe(tsUrl);
    expect(FakeHls.instances).toHaveLength(0);
  });

  it("switches to the channel of each changeWatchUrl event in the same player", async () => {
    const { fake } = await openPlayerWindow(playerAddress(hlsUrl));
    await waitFor(() => expect(FakeHls.instances).toHaveLength(1));
    const element = video();
    const second = "http://127.0.0.1:9/second.m3u8?a=1&b=2#c";
    act(() => fake.push("event", { name: "otherEvent", payload: { data: { url: tsUrl } } }));
    act(() => fake.push("event", changeWatchUrl(second)));
    await waitFor(() => expect(FakeHls.instances).toHaveLength(2));
    expect(FakeHls.instances[1].sources).toEqual([second]);
    expect(FakeHls.instances[1].media).toBe(element);
    expect(video()).toBe(element);
    expect(document.querySelectorAll("video")).toHaveLength(1);
    expect(logged).toContainEqual([second]);
    expect(logged.filter((args) => args[0] === "player is ready")).toHaveLength(1);
  });

  it("shows only the title bar without a url, until an event brings one", async () => {
    const { fake } = await openPlayerWindow("/watch/single?platform=Linux");
    await act(async () => {});
    expect(document.querySelector("video")).toBeNull();
    expect(document.getElementById("titlebar-minimize")).not.toBeNull();
    act(() => fake.push("event", changeWatchUrl(hlsUrl)));
    await waitFor(() => expect(FakeHls.instances).toHaveLength(1));
    expect(FakeHls.instances[0].sources).toEqual([hlsUrl]);
  });

  it("asks for the window's full screen on each full-screen change of the player, never to leave it", async () => {
    const { fake } = await openPlayerWindow(playerAddress(hlsUrl));
    await waitFor(() => expect(FakeHls.instances).toHaveLength(1));
    fireEvent(document, new Event("fullscreenchange"));
    fireEvent(video(), new Event("webkitendfullscreen"));
    expect(fake.callsOf("window_set_fullscreen").map((call) => call.args)).toEqual([
      { fullscreen: true },
      { fullscreen: true },
    ]);
  });

  it("disposes of the player when the window's page goes", async () => {
    const { fake } = await openPlayerWindow(playerAddress(hlsUrl));
    await waitFor(() => expect(FakeHls.instances).toHaveLength(1));
    cleanup();
    expect(FakeHls.instances[0].destroyed).toBe(true);
    // An event after the page went plays nothing.
    fake.push("event", changeWatchUrl(tsUrl));
    await act(async () => {});
    expect(FakeHls.instances).toHaveLength(1);
  });
});
