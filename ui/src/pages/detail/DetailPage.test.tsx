import { act, fireEvent, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { DetailPage } from "./DetailPage";
import { FakeDetailContext, makeRow, makeRows } from "./testing/fakeDetailContext";
import { currentPath, renderDetail } from "./testing/renderDetail";

beforeEach(() => {
  window.innerHeight = 800;
});
afterEach(() => vi.restoreAllMocks());

function headerCheckbox(): HTMLInputElement {
  return screen.getByRole("checkbox", { name: "select all" });
}

function rowElement(index: number): HTMLElement {
  const row = document.querySelector<HTMLElement>(`[role="row"][data-index="${index}"]`);
  if (!row) throw new Error("row " + index + " is not drawn");
  return row;
}

function rowCheckbox(index: number): HTMLInputElement {
  return within(rowElement(index)).getByRole("checkbox");
}

function drawnIndexes(): number[] {
  return [...document.querySelectorAll<HTMLElement>('[role="row"][data-index]')].map((row) => Number(row.dataset.index));
}

async function openWith(context: FakeDetailContext) {
  const rendered = await renderDetail(context, <DetailPage />);
  await screen.findByTestId("check-toolbar");
  return rendered;
}

describe("DetailPage opening", () => {
  it("moves to the input page when there are no rows", async () => {
    await renderDetail(new FakeDetailContext(), <DetailPage />);
    await screen.findByText("input page");
    expect(currentPath()).toBe("/check");
  });

  it("stays when a loaded table becomes empty later", async () => {
    const context = new FakeDetailContext({ showM3uBody: makeRows(2) });
    await openWith(context);
    act(() => context.publish({}, { remove: [1, 2] }));
    expect(currentPath()).toBe("/detail");
    expect(drawnIndexes()).toEqual([]);
  });

  it("sizes the table to the window's inner height less the toolbar's reserve and 50 px, also after a resize", async () => {
    await openWith(new FakeDetailContext({ showM3uBody: makeRows(2) }));
    const container = screen.getByRole("grid").parentElement!;
    expect(container.style.height).toBe("605px");
    expect(container.style.marginTop).toBe("155px");
    act(() => {
      window.innerHeight = 1000;
      window.dispatchEvent(new Event("resize"));
    });
    expect(container.style.height).toBe("805px");
  });

  it("asks before the window content is reloaded, and stops asking once the page is left", async () => {
    // A before-unload event cannot be constructed in a page, so the test calls the registered handler itself.
    const added = vi.spyOn(window, "addEventListener");
    const removed = vi.spyOn(window, "removeEventListener");
    const { unmount } = await openWith(new FakeDetailContext({ showM3uBody: makeRows(1) }));
    const handler = added.mock.calls.find(([type]) => type === "beforeunload")![1] as (event: BeforeUnloadEvent) => unknown;
    const ask = { preventDefault: vi.fn(), returnValue: "" } as unknown as BeforeUnloadEvent;
    handler(ask);
    expect(ask.preventDefault).toHaveBeenCalled();
    expect(ask.returnValue).toBe("After refreshing, you will be redirected to the home page");
    unmount();
    expect(removed).toHaveBeenCalledWith("beforeunload", handler);
  });
});

describe("ChannelTable", () => {
  it("draws only the visible rows and the overscan of a 100 000-row playlist", async () => {
    await openWith(new FakeDetailContext({ showM3uBody: makeRows(100_000) }));
    // 557 px of body show rows 1 to 7; ten more are drawn ahead.
    expect(drawnIndexes()).toEqual(Array.from({ length: 17 }, (_, at) => at + 1));
    const body = screen.getByTestId("channel-table-body");
    act(() => {
      body.scrollTop = 8000;
      fireEvent.scroll(body);
    });
    expect(drawnIndexes()).toEqual(Array.from({ length: 18 }, (_, at) => at + 100));
    act(() => {
      body.scrollTop = 7000;
      fireEvent.scroll(body);
    });
    expect(drawnIndexes()).toEqual(Array.from({ length: 19 }, (_, at) => at + 78));
    expect(rowElement(80).style.top).toBe(79 * 80 + "px");
  });

  it("shows each row's index, name, link, media line and status badge", async () => {
    const rows = [makeRow(1, { name: "Alpha", status: 1 }), makeRow(2, { status: 2 }), makeRow(3)];
    await openWith(new FakeDetailContext({ showM3uBody: rows }));
    const first = rowElement(1);
    expect(within(first).getByText("1 - Alpha")).toBeInTheDocument();
    expect(within(first).getByText("http://127.0.0.1/1.m3u8")).toBeInTheDocument();
    expect(within(first).getByText("-")).toBeInTheDocument();
    expect(first.querySelector("[data-status]")!.getAttribute("data-status")).toBe("1");
    expect(rowElement(2).querySelector("[data-status]")!.getAttribute("data-status")).toBe("2");
    expect(rowElement(3).querySelector("[data-status]")!.getAttribute("data-status")).toBe("0");
    expect(screen.getByRole("columnheader", { name: "name" })).toBeInTheDocument();
    expect(screen.getByRole("columnheader", { name: "Delay" })).toBeInTheDocument();
  });

  it.each([
    [1, 3],
    [0, 0],
  ])("with run mode %i shows %i play buttons", async (nowMod, buttons) => {
    await openWith(new FakeDetailContext({ showM3uBody: makeRows(3), nowMod }));
    expect(screen.queryAllByRole("button", { name: "play" })).toHaveLength(buttons);
  });

  it("shows a check result patch on the changed row", async () => {
    const context = new FakeDetailContext({ showM3uBody: makeRows(30) });
    await openWith(context);
    const untouched = rowElement(2);
    act(() => context.publish({ hasCheckedCount: 1 }, { update: [makeRow(3, { status: 1 })] }));
    expect(rowElement(3).querySelector("[data-status]")!.getAttribute("data-status")).toBe("1");
    expect(rowElement(2)).toBe(untouched);
  });
});

describe("selection", () => {
  it("selects every row from the header and clears them again", async () => {
    const context = new FakeDetailContext({ showM3uBody: makeRows(3) });
    await openWith(context);
    await userEvent.click(headerCheckbox());
    expect(context.channel.callsOf("ctx.onSelectedOrNotAll").map((call) => call.args)).toEqual([{ value: 1 }]);
    await waitFor(() => expect([1, 2, 3].map((index) => rowCheckbox(index).checked)).toEqual([true, true, true]));
    expect(headerCheckbox().checked).toBe(true);
    expect(screen.getByRole("button", { name: "Delete the selection" })).toBeInTheDocument();

    await userEvent.click(headerCheckbox());
    expect(context.channel.callsOf("ctx.onSelectedOrNotAll").map((call) => call.args)).toEqual([{ value: 1 }, { value: 0 }]);
    await waitFor(() => expect([1, 2, 3].map((index) => rowCheckbox(index).checked)).toEqual([false, false, false]));
    expect(headerCheckbox().checked).toBe(false);
    expect(screen.queryByRole("button", { name: "Delete the selection" })).not.toBeInTheDocument();
  });

  it("ticks the header when every row is selected one by one, half-ticks it when one is deselected", async () => {
    const context = new FakeDetailContext({ showM3uBody: makeRows(3) });
    await openWith(context);
    for (const index of [2, 1, 3]) await userEvent.click(rowCheckbox(index));
    expect(context.channel.callsOf("ctx.onSelectedRow").map((call) => call.args)).toEqual([{ index: 2 }, { index: 1 }, { index: 3 }]);
    await waitFor(() => expect(rowCheckbox(3).checked).toBe(true));
    expect(headerCheckbox().checked).toBe(true);

    await userEvent.click(rowCheckbox(1));
    await waitFor(() => expect(rowCheckbox(1).checked).toBe(false));
    expect(headerCheckbox().checked).toBe(false);
    expect(headerCheckbox().dataset.indeterminate).toBe("true");
  });

  it("clears a half-ticked selection from the header", async () => {
    const context = new FakeDetailContext({ showM3uBody: makeRows(3) });
    await openWith(context);
    await userEvent.click(rowCheckbox(2));
    await userEvent.click(headerCheckbox());
    expect(context.channel.callsOf("ctx.onSelectedOrNotAll").map((call) => call.args)).toEqual([{ value: 0 }]);
    await waitFor(() => expect(rowCheckbox(2).checked).toBe(false));
    expect(headerCheckbox().dataset.indeterminate).toBe("false");
  });
});

describe("ChannelPanel", () => {
  const rows = [makeRow(1, { name: "Alpha", groupTitle: "News" }), makeRow(2, { name: "Beta" })];

  function panelField(label: string): HTMLInputElement {
    return within(screen.getByTestId("channel-panel")).getByLabelText(label);
  }

  it("opens in view mode, closes on the same name and switches on another", async () => {
    await openWith(new FakeDetailContext({ showM3uBody: rows }));
    await userEvent.click(screen.getByText("1 - Alpha"));
    expect(panelField("The name of the channel")).toHaveValue("Alpha");
    expect(panelField("The name of the channel")).toBeDisabled();
    expect(screen.getByRole("button", { name: "Edit" })).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Save and close" })).not.toBeInTheDocument();

    await userEvent.click(screen.getByText("2 - Beta"));
    expect(panelField("The name of the channel")).toHaveValue("Beta");

    await userEvent.click(screen.getByText("2 - Beta"));
    expect(screen.queryByTestId("channel-panel")).not.toBeInTheDocument();
  });

  it("saves the four fields, then stays open in view mode with the saved values", async () => {
    const context = new FakeDetailContext({ showM3uBody: rows });
    context.channel.handle("ctx.updateDataByIndex", ({ indexes, change }) =>
      context.publish({}, { update: [{ ...context.state.showM3uBody.find((row) => row.index === indexes[0])!, ...change }] }),
    );
    await openWith(context);
    await userEvent.click(screen.getByText("1 - Alpha"));
    await userEvent.click(screen.getByRole("button", { name: "Edit" }));
    await userEvent.clear(panelField("The name of the channel"));
    await userEvent.type(panelField("The name of the channel"), "Renamed");
    await userEvent.clear(panelField("m3u8 link"));
    await userEvent.type(panelField("m3u8 link"), "http://127.0.0.1/new?a=1&b=2");
    await userEvent.click(screen.getByRole("button", { name: "Save and close" }));

    expect(context.channel.callsOf("ctx.updateDataByIndex")[0].args).toEqual({
      indexes: [1],
      change: { name: "Renamed", tvgLogo: "", url: "http://127.0.0.1/new?a=1&b=2", groupTitle: "News" },
    });
    await screen.findByRole("button", { name: "Edit" });
    expect(panelField("The name of the channel")).toHaveValue("Renamed");
    expect(panelField("The name of the channel")).toBeDisabled();
    expect(within(rowElement(1)).getByText("1 - Renamed")).toBeInTheDocument();
    expect(within(rowElement(1)).getByText("http://127.0.0.1/new?a=1&b=2")).toBeInTheDocument();
  });

  it("drops unsaved edits on Cancel/Close", async () => {
    const context = new FakeDetailContext({ showM3uBody: rows });
    await openWith(context);
    await userEvent.click(screen.getByText("1 - Alpha"));
    await userEvent.click(screen.getByRole("button", { name: "Edit" }));
    await userEvent.type(panelField("Group name"), "X");
    await userEvent.click(screen.getByRole("button", { name: "Cancel/Close" }));
    expect(screen.queryByTestId("channel-panel")).not.toBeInTheDocument();
    await userEvent.click(screen.getByText("1 - Alpha"));
    expect(panelField("Group name")).toHaveValue("News");
    expect(context.channel.callsOf("ctx.updateDataByIndex")).toHaveLength(0);
  });
});

describe("play button", () => {
  it("opens the player window with the platform and the stream URL, then switches it", async () => {
    const rows = [makeRow(1, { url: "http://127.0.0.1/a.m3u8?x=1&y=2#z" }), makeRow(2)];
    const context = new FakeDetailContext({ showM3uBody: rows, nowMod: 1, nowPlatform: "Linux" });
    let open = false;
    context.channel.handle("is_window_open", () => open).handle("open_window", () => {
      open = true;
      return null;
    });
    await openWith(context);
    const [first, second] = screen.getAllByRole("button", { name: "play" });
    await userEvent.click(first);
    await waitFor(() => expect(context.channel.callsOf("open_window")).toHaveLength(1));
    expect(context.channel.callsOf("open_window")[0].args).toMatchObject({
      url: "/watch/single?platform=Linux&url=http%3A%2F%2F127.0.0.1%2Fa.m3u8%3Fx%3D1%26y%3D2%23z",
      title: "Channel 1",
    });
    await userEvent.click(second);
    await waitFor(() => expect(context.channel.callsOf("broadcast_event")).toHaveLength(1));
    expect(context.channel.callsOf("broadcast_event")[0].args).toEqual({ name: "changeWatchUrl", payload: { data: rows[1] } });
    expect(context.channel.callsOf("open_window")).toHaveLength(1);
  });
});
