import { screen, waitFor, waitForElementToBeRemoved, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { PublishedState } from "../../bridge/types";
import { DetailPage } from "./DetailPage";
import { FakeDetailContext, makeRows } from "./testing/fakeDetailContext";
import { layOutItemsVertically } from "./testing/layOutSortableList";
import { renderDetail } from "./testing/renderDetail";

beforeEach(() => {
  window.innerHeight = 800;
});
afterEach(() => vi.restoreAllMocks());

const sortingTitle =
  "Sorting (If there is a large amount of data, the performance of the sorted list may be affected, so it is recommended to operate in batches)";

async function openPage(fields: Partial<PublishedState> = {}) {
  const context = new FakeDetailContext({
    showM3uBody: makeRows(3),
    uGroups: [
      { key: "News", checked: false },
      { key: "Sports", checked: false },
    ],
    ...fields,
  });
  await renderDetail(context, <DetailPage />);
  await screen.findByTestId("check-toolbar");
  return context;
}

const dialog = () => screen.getByRole("dialog");
const press = (name: string) => userEvent.click(screen.getByRole("button", { name }));

async function closeDialog() {
  const shown = dialog();
  await userEvent.keyboard("{Escape}");
  await waitForElementToBeRemoved(shown);
}

async function selectRows(...indexes: number[]) {
  for (const index of indexes) await userEvent.click(document.querySelector(`[role="row"][data-index="${index}"] input`)!);
}

describe("raw data (mode 2)", () => {
  it("shows the stored playlist text, read-only, without export buttons", async () => {
    const context = await openPage();
    await press("raw data");
    expect(context.channel.callsOf("ctx.changeDialogBodyData")).toHaveLength(1);
    expect(within(dialog()).getByText("raw data")).toBeInTheDocument();
    const text = within(dialog()).getByRole("textbox", { name: "m3u text" });
    await waitFor(() => expect(text).toHaveValue("#EXTM3U stored"));
    await userEvent.type(text, "typed");
    expect(text).toHaveValue("#EXTM3U stored");
    expect(within(dialog()).queryByRole("button", { name: "Download m3u" })).not.toBeInTheDocument();
  });
});

describe("export (modes 4 and 1)", () => {
  async function openExport() {
    const context = await openPage();
    await userEvent.click(screen.getByRole("checkbox", { name: "select all" }));
    await press("Export (next step)");
    await screen.findByText(sortingTitle);
    return context;
  }

  const listed = () => [...dialog().querySelectorAll(".SortableList > .SortableItem")].map((item) => item.firstChild!.textContent);

  it("lists the ticked rows, writes the export text on Next Step and goes back on Previous", async () => {
    const context = await openExport();
    expect(context.channel.callsOf("ctx.onExportValidM3uData")).toHaveLength(1);
    await waitFor(() => expect(listed()).toEqual(["Channel 1", "Channel 2", "Channel 3"]));

    await press("Next Step");
    expect(context.channel.callsOf("ctx.onChangeExportStr")).toHaveLength(1);
    expect(within(dialog()).getByText("M3U information of your choice")).toBeInTheDocument();
    await waitFor(() => expect(within(dialog()).getByRole("textbox")).toHaveValue("#EXTM3U\nChannel 1\nChannel 2\nChannel 3"));

    await press("Previous");
    expect(within(dialog()).getByText(sortingTitle)).toBeInTheDocument();
    expect(listed()).toEqual(["Channel 1", "Channel 2", "Channel 3"]);
    expect(context.channel.callsOf("ctx.onChangeExportData")).toHaveLength(0);
  });

  it("hands the new order to MainContext by row index", async () => {
    const context = await openExport();
    await waitFor(() => expect(listed()).toHaveLength(3));
    layOutItemsVertically();
    const handle = within(dialog()).getByRole("button", { name: "drag Channel 3" });
    handle.focus();
    await userEvent.keyboard(" ");
    await userEvent.keyboard("{ArrowUp}");
    await userEvent.keyboard(" ");
    await waitFor(() => expect(context.channel.callsOf("ctx.onChangeExportData")).toHaveLength(1));
    expect(context.channel.callsOf("ctx.onChangeExportData")[0].args).toEqual({ indexes: [1, 3, 2] });
  });

  it("saves through MainContext without sending the text back, and stays open", async () => {
    const context = await openExport();
    await press("Next Step");
    await press("Download m3u");
    await press("Download CSV");
    expect(context.channel.callsOf("ctx.saveExport").map((call) => call.args)).toEqual([{ ext: "m3u" }, { ext: "csv" }]);
    expect(dialog()).toBeInTheDocument();
    expect(within(dialog()).queryByRole("alert")).not.toBeInTheDocument();
  });

  it("shows nothing when a save fails", async () => {
    const context = await openExport();
    context.channel.handle("ctx.saveExport", () => {
      throw new Error("unable to determine base dir path");
    });
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    await press("Next Step");
    await press("Download m3u");
    await waitFor(() => expect(logged).toHaveBeenCalled());
    expect(within(dialog()).queryByRole("alert")).not.toBeInTheDocument();
  });

  it("loads the export as the new playlist, empties the selection and closes", async () => {
    const context = await openExport();
    await press("Next Step");
    await waitFor(() => expect(within(dialog()).getByRole("textbox")).toHaveValue("#EXTM3U\nChannel 1\nChannel 2\nChannel 3"));
    const shown = dialog();
    await press("Deal with it again");
    expect(context.channel.callsOf("ctx.changeOriginalM3uBody")[0].args).toEqual({ text: "#EXTM3U\nChannel 1\nChannel 2\nChannel 3" });
    await waitForElementToBeRemoved(shown);
    expect(screen.queryByRole("button", { name: "Delete the selection" })).not.toBeInTheDocument();
  });

  it("says why an export without channels could not be loaded, and stays open", async () => {
    const context = await openExport();
    context.channel.handle("ctx.changeOriginalM3uBody", () => {
      context.publish({ handleMod: 0 }, { replace: [] });
      throw new Error("未成功解析到数据，请检查输入");
    });
    vi.spyOn(console, "error").mockImplementation(() => {});
    await press("Next Step");
    await press("Deal with it again");
    expect(await within(dialog()).findByRole("alert")).toHaveTextContent("未成功解析到数据，请检查输入");
    expect(screen.queryByRole("button", { name: "Delete the selection" })).not.toBeInTheDocument();

    await press("Previous");
    expect(within(dialog()).queryByRole("alert")).not.toBeInTheDocument();
  });

  it("offers the export after a finished check with nothing ticked, as an empty list", async () => {
    const context = await openPage({ handleMod: 2 });
    await press("Export (next step)");
    await screen.findByText(sortingTitle);
    expect(listed()).toEqual([]);
    await press("Next Step");
    expect(context.channel.callsOf("ctx.onChangeExportStr")).toHaveLength(1);
  });
});

describe("change of group (mode 5)", () => {
  async function openGroupChange(context?: FakeDetailContext) {
    await press("Replaces the selected group");
    await screen.findByText("Change the grouping");
    return context;
  }

  const selectedTab = () => within(dialog()).getByRole("tab", { selected: true }).textContent;

  async function chooseExisting(name: string) {
    await userEvent.click(within(dialog()).getByRole("combobox", { name: /更换分组/ }));
    await userEvent.click(await screen.findByRole("option", { name }));
  }

  it("moves the selected rows into the chosen group, closes and keeps the selection", async () => {
    const context = await openPage();
    await selectRows(3, 1);
    await openGroupChange();
    expect(selectedTab()).toBe("There are already groups");
    await chooseExisting("Sports");
    const shown = dialog();
    await press("change");
    expect(context.channel.callsOf("ctx.batchChangeGroupName")[0].args).toEqual({ indexes: [3, 1], group: "Sports" });
    await waitForElementToBeRemoved(shown);
    expect(screen.getByRole("button", { name: "Delete the selection" })).toBeInTheDocument();
  });

  it("changes to the empty group when none was chosen", async () => {
    const context = await openPage();
    await selectRows(2);
    await openGroupChange();
    await press("change");
    expect(context.channel.callsOf("ctx.batchChangeGroupName")[0].args).toEqual({ indexes: [2], group: "" });
  });

  it("adds a new group, then shows it as an option of the first tab; the field keeps its text", async () => {
    const context = await openPage();
    await selectRows(1);
    await openGroupChange();
    await userEvent.click(within(dialog()).getByRole("tab", { name: "A new group has been added" }));
    await userEvent.type(within(dialog()).getByLabelText("Enter a new group name"), "Kids");
    await press("New");
    expect(context.channel.callsOf("ctx.addGroupName")[0].args).toEqual({ name: "Kids" });
    await waitFor(() => expect(selectedTab()).toBe("There are already groups"));
    await chooseExisting("Kids");
    await userEvent.click(within(dialog()).getByRole("tab", { name: "A new group has been added" }));
    expect(within(dialog()).getByLabelText("Enter a new group name")).toHaveValue("Kids");
  });

  it("keeps the tab and the chosen group when opened again in the same mode, and starts afresh after another mode", async () => {
    await openPage();
    await selectRows(1);
    await openGroupChange();
    await chooseExisting("News");
    await userEvent.click(within(dialog()).getByRole("tab", { name: "A new group has been added" }));
    await closeDialog();

    await openGroupChange();
    expect(selectedTab()).toBe("A new group has been added");
    await userEvent.click(within(dialog()).getByRole("tab", { name: "There are already groups" }));
    expect(within(dialog()).getByRole("combobox", { name: /更换分组/ })).toHaveTextContent("News");
    await closeDialog();

    await press("raw data");
    await screen.findByRole("dialog");
    await closeDialog();
    await openGroupChange();
    expect(selectedTab()).toBe("There are already groups");
    expect(within(dialog()).getByRole("combobox", { name: /更换分组/ })).not.toHaveTextContent("News");
  });
});
