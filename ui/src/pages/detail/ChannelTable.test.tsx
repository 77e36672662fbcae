// Counts the redraws of table rows through the media line, which every row
// draws once per render.
import { act, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it, vi } from "vitest";
import type { M3uRow } from "../../bridge/types";
import * as columns from "./channelColumns";
import { DetailPage } from "./DetailPage";
import { FakeDetailContext, makeRow, makeRows } from "./testing/fakeDetailContext";
import { renderDetail } from "./testing/renderDetail";

vi.mock("./channelColumns", async (importOriginal) => {
  const original = await importOriginal<typeof columns>();
  return { ...original, mediaLine: vi.fn(original.mediaLine) };
});

const drawnRows = () => vi.mocked(columns.mediaLine).mock.calls.map(([row]) => (row as M3uRow).index);

beforeEach(() => {
  window.innerHeight = 800;
});

describe("ChannelTable redraws", () => {
  async function openWithRows(count: number) {
    const context = new FakeDetailContext({ showM3uBody: makeRows(count) });
    await renderDetail(context, <DetailPage />);
    await screen.findByTestId("check-toolbar");
    vi.mocked(columns.mediaLine).mockClear();
    return context;
  }

  it("redraws only the rows a check patch replaced", async () => {
    const context = await openWithRows(1000);
    act(() => context.publish({ hasCheckedCount: 2 }, { update: [makeRow(3, { status: 1 }), makeRow(5, { status: 2 })] }));
    expect(drawnRows().sort()).toEqual([3, 5]);
  });

  it("redraws nothing for a patch of rows outside the drawn window", async () => {
    const context = await openWithRows(1000);
    act(() => context.publish({ hasCheckedCount: 1 }, { update: [makeRow(900, { status: 1 })] }));
    expect(drawnRows()).toEqual([]);
  });

  it("redraws only the row whose checkbox was pressed", async () => {
    await openWithRows(1000);
    const row4 = document.querySelector('[role="row"][data-index="4"] input[type="checkbox"]')!;
    await userEvent.click(row4);
    await vi.waitFor(() => expect(drawnRows()).toContain(4));
    expect(new Set(drawnRows())).toEqual(new Set([4]));
  });
});
