import { describe, expect, it } from "vitest";
import { closedPanel, seeDetailStep, type PanelState } from "./panelState";
import { makeRow } from "./testing/fakeDetailContext";

const row3 = makeRow(3, { name: "Three", url: "http://127.0.0.1/3", tvgLogo: "logo", groupTitle: "G" });
const row4 = makeRow(4);

describe("seeDetailStep", () => {
  it("opens a closed panel in view mode on a copy of the row", () => {
    expect(seeDetailStep(closedPanel, row3)).toEqual({
      mode: 1,
      record: { index: 3, name: "Three", url: "http://127.0.0.1/3", tvgLogo: "logo", groupTitle: "G" },
    });
  });

  it.each([1, 2] as const)("closes the panel in mode %i when the same row's name is pressed, dropping edits", (mode) => {
    const open: PanelState = { mode, record: { ...seeDetailStep(closedPanel, row3).record!, name: "edited" } };
    expect(seeDetailStep(open, row3)).toEqual(closedPanel);
  });

  it("switches to another row in view mode, dropping the edits of the first", () => {
    const editing: PanelState = { mode: 2, record: { ...seeDetailStep(closedPanel, row3).record!, name: "edited" } };
    expect(seeDetailStep(editing, row4)).toEqual({ mode: 1, record: expect.objectContaining({ index: 4, name: "Channel 4" }) });
  });
});
