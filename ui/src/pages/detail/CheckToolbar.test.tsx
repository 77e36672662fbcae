import { act, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { PublishedState } from "../../bridge/types";
import { DetailPage } from "./DetailPage";
import { FakeDetailContext, makeRow, makeRows } from "./testing/fakeDetailContext";
import { renderDetail } from "./testing/renderDetail";

beforeEach(() => {
  window.innerHeight = 800;
});
afterEach(() => vi.restoreAllMocks());

const groups = [
  { key: "News", checked: false },
  { key: "Sports", checked: false },
];

async function openToolbar(fields: Partial<PublishedState> = {}) {
  const context = new FakeDetailContext({ showM3uBody: makeRows(3), uGroups: groups, ...fields });
  await renderDetail(context, <DetailPage />);
  await screen.findByTestId("check-toolbar");
  return context;
}

const summary = () => screen.getByTestId("filter-summary").textContent;
const keywordField = () => screen.getByLabelText("Multi-keyword search");
const chipLabels = () => within(screen.getByTestId("filter-summary")).queryAllByRole("button").map((chip) => chip.textContent);

async function addKeyword(text: string) {
  if (text) await userEvent.type(keywordField(), text);
  await userEvent.click(screen.getByRole("button", { name: "keyword" }));
}

async function chooseGroup(name: string) {
  await userEvent.click(screen.getByRole("combobox", { name: /^Filter groups/ }));
  await userEvent.click(await screen.findByRole("option", { name }));
  await userEvent.keyboard("{Escape}");
}

describe("keyword chips", () => {
  it("ignores an empty field", async () => {
    await openToolbar();
    await addKeyword("");
    expect(chipLabels()).toEqual([]);
    expect(summary()).toBe("");
  });

  it("keeps one chip per exact text and empties the field", async () => {
    await openToolbar();
    await addKeyword("news");
    await addKeyword("news");
    expect(keywordField()).toHaveValue("");
    await addKeyword("News");
    expect(chipLabels()).toEqual(["news", "News"]);
  });

  it("filters nothing until Search is pressed", async () => {
    const context = await openToolbar();
    await addKeyword("news");
    expect(context.channel.callsOf("ctx.filterM3u")).toHaveLength(0);
  });
});

describe("filter summary", () => {
  it("sums up two chips and a chosen group", async () => {
    const context = await openToolbar();
    await addKeyword("CCTV");
    await addKeyword("news");
    await chooseGroup("Sports");
    expect(context.channel.callsOf("ctx.setUGroups").at(-1)!.args).toEqual({
      groups: [
        { key: "News", checked: false },
        { key: "Sports", checked: true },
      ],
    });
    await waitFor(() =>
      expect(summary()).toBe(
        "The channel name contains:CCTVOrnewsAndOnly the grouping is displayed[Sports]data,You need to click the [Search] button to filter",
      ),
    );
  });

  it("keeps only the group part and the reminder when the last chip is removed", async () => {
    await openToolbar();
    await addKeyword("CCTV");
    await chooseGroup("News");
    await chooseGroup("Sports");
    await waitFor(() => expect(summary()).toContain("[News,Sports]"));
    const chip = within(screen.getByTestId("filter-summary")).getByRole("button", { name: "CCTV" });
    await userEvent.click(within(chip).getByTestId("CancelIcon"));
    expect(summary()).toBe("Only the grouping is displayed[News,Sports]data,You need to click the [Search] button to filter");
  });

  it("stops naming the chosen groups once a reload rebuilt the group list", async () => {
    const context = await openToolbar();
    await chooseGroup("Sports");
    await waitFor(() => expect(summary()).toContain("[Sports]"));
    act(() => context.publish({ uGroups: [{ key: "Sports", checked: false }], handleMod: 0 }, { replace: makeRows(2) }));
    expect(summary()).toBe("");
  });
});

describe("Search", () => {
  it("filters by the chips and empties the selection", async () => {
    const context = await openToolbar();
    await userEvent.click(document.querySelector('[role="row"][data-index="2"] input')!);
    await screen.findByRole("button", { name: "Delete the selection" });
    await addKeyword("a");
    await addKeyword("b");
    await userEvent.click(screen.getByRole("button", { name: "Search" }));
    expect(context.channel.callsOf("ctx.filterM3u")[0].args).toEqual({ keywords: ["a", "b"] });
    await waitFor(() => expect(screen.queryByRole("button", { name: "Delete the selection" })).not.toBeInTheDocument());
    expect(screen.getByRole("checkbox", { name: "select all" })).not.toBeChecked();
  });

  it("keeps the rows and the selection when the stored text holds no channel", async () => {
    const context = await openToolbar();
    context.channel.handle("ctx.filterM3u", () => {
      throw new Error("未成功解析到数据，请检查输入");
    });
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    await userEvent.click(document.querySelector('[role="row"][data-index="2"] input')!);
    await userEvent.click(screen.getByRole("button", { name: "Search" }));
    await waitFor(() => expect(logged).toHaveBeenCalled());
    expect(screen.getByRole("button", { name: "Delete the selection" })).toBeInTheDocument();
  });
});

describe("check state", () => {
  it("starts the resolution choice empty on opening", async () => {
    const context = await openToolbar();
    await waitFor(() => expect(context.channel.callsOf("ctx.changeVideoResolution")).toHaveLength(1));
    const { list } = context.channel.callsOf("ctx.changeVideoResolution")[0].args as { list: { value: string; checked: boolean }[] };
    expect(list.map((entry) => entry.value)).toEqual(["SD", "HD", "FHD", "UHD", "FUHD"]);
    expect(list.every((entry) => !entry.checked)).toBe(true);
  });

  it.each([
    [0, false],
    [1, false],
    [2, true],
  ])("with handleMod %i shows the resolution filter: %s", async (handleMod, shown) => {
    await openToolbar({ handleMod });
    expect(screen.queryByRole("combobox", { name: /^Filter video clarity/ }) !== null).toBe(shown);
  });

  it("shows the progress while checking and keeps it while paused", async () => {
    const context = await openToolbar({ handleMod: 1, checkUrlMod: 1, hasCheckedCount: 2 });
    expect(screen.getByTestId("check-progress")).toHaveTextContent("Check the progress：2/3");
    await userEvent.click(screen.getByRole("button", { name: "Pause the check" }));
    expect(context.channel.callsOf("ctx.pauseCheckUrlData")).toHaveLength(1);
    act(() => context.publish({ checkUrlMod: 2 }));
    expect(screen.getByTestId("check-progress")).toHaveTextContent("Check the progress：2/3");
    expect(screen.getByRole("button", { name: "Resume checks" })).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Start checking" })).not.toBeInTheDocument();
  });

  it("selects the available rows, and an empty result hides the selection buttons", async () => {
    const rows = [makeRow(1, { status: 1 }), makeRow(2, { status: 2 }), makeRow(3, { status: 1 })];
    await openToolbar({ handleMod: 2, showM3uBody: rows });
    await userEvent.click(screen.getByRole("button", { name: "Valid links" }));
    await screen.findByRole("button", { name: "Delete the selection" });
    expect(screen.getByRole("checkbox", { name: "select all" })).toHaveAttribute("data-indeterminate", "true");

    await userEvent.click(screen.getByRole("button", { name: "Invalid link" }));
    await waitFor(() => expect(screen.getByRole("checkbox", { name: "select all" })).toHaveAttribute("data-indeterminate", "true"));
  });

  it("hides the selection buttons when no link is available", async () => {
    await openToolbar({ handleMod: 2, showM3uBody: [makeRow(1, { status: 2 })] });
    await userEvent.click(document.querySelector('[role="row"][data-index="1"] input')!);
    await screen.findByRole("button", { name: "Delete the selection" });
    await userEvent.click(screen.getByRole("button", { name: "Valid links" }));
    await waitFor(() => expect(screen.queryByRole("button", { name: "Delete the selection" })).not.toBeInTheDocument());
    expect(screen.getByRole("button", { name: "Export (next step)" })).toBeInTheDocument();
  });

  it("deletes the selected rows and empties the selection", async () => {
    const context = await openToolbar({ showM3uBody: makeRows(4) });
    for (const index of [3, 1]) await userEvent.click(document.querySelector(`[role="row"][data-index="${index}"] input`)!);
    await userEvent.click(await screen.findByRole("button", { name: "Delete the selection" }));
    expect(context.channel.callsOf("ctx.deleteShowM3uRow")[0].args).toEqual({ indexes: [3, 1] });
    await waitFor(() => expect(document.querySelectorAll('[role="row"][data-index]')).toHaveLength(2));
    expect(screen.queryByRole("button", { name: "Delete the selection" })).not.toBeInTheDocument();
  });
});
