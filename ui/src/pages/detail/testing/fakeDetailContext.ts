// A fake of the window's MainContext for the detail page's tests: it answers
// the operations the page calls the way the core does, as far as the tests
// need, and publishes the changes as numbered patches over a FakeChannel.
import type { M3uRow, Patch, PublishedState, RowsChange } from "../../../bridge/types";
import { initialState } from "../../../bridge/store";
import { FakeChannel } from "../../../test/fakeChannel";

export function makeRow(index: number, fields: Partial<M3uRow> = {}): M3uRow {
  return {
    index,
    url: "http://127.0.0.1/" + index + ".m3u8",
    groupTitle: "News",
    tvgLogo: "",
    name: "Channel " + index,
    status: 0,
    checked: false,
    video: null,
    audio: null,
    ...fields,
  };
}

export function makeRows(count: number): M3uRow[] {
  return Array.from({ length: count }, (_, position) => makeRow(position + 1));
}

const resolutionList = ["SD", "HD", "FHD", "UHD", "FUHD"].map((value) => ({ name: value, value }));

export class FakeDetailContext {
  readonly channel = new FakeChannel();
  state: PublishedState;
  private version = 1;

  constructor(fields: Partial<PublishedState> = {}) {
    this.state = { ...initialState(), ...fields };
    this.channel
      .handle("ctx.snapshot", () => this.snapshot())
      .handle("ctx.onSelectedRow", ({ index }) => this.changeRows((row) => (row.index === index ? { ...row, checked: !row.checked } : row)))
      .handle("ctx.onSelectedOrNotAll", ({ value }) => this.changeRows((row) => ({ ...row, checked: value === 1 })))
      .handle("ctx.getAvailableOrNotAvailableIndex", ({ status }) => {
        this.changeRows((row) => ({ ...row, checked: row.status === status }));
        return this.state.showM3uBody.filter((row) => row.checked).map((row) => row.index);
      })
      .handle("ctx.deleteShowM3uRow", ({ indexes }) => this.publish({}, { remove: indexes }))
      .handle("ctx.filterM3u", () => this.publish({}, { replace: this.state.showM3uBody.map((row) => ({ ...row, checked: false })) }))
      .handle("ctx.setUGroups", ({ groups }) => this.publish({ uGroups: groups }))
      .handle("ctx.getVideoResolutionList", () => resolutionList)
      .handle("ctx.changeVideoResolution", ({ list }) => this.publish({ videoResolution: list }))
      .handle("ctx.addGroupName", ({ name }) => {
        if (!this.state.uGroups.some((entry) => entry.key === name)) this.publish({ uGroups: [...this.state.uGroups, { key: name, checked: false }] });
      })
      .handle("ctx.changeDialogBodyData", () => this.publish({ exportDataStr: "#EXTM3U stored" }))
      .handle("ctx.onExportValidM3uData", () => this.publish({ exportData: this.state.showM3uBody.filter((row) => row.checked) }))
      .handle("ctx.onChangeExportData", ({ indexes }) => {
        const byIndex = new Map(this.state.exportData.map((row) => [row.index, row]));
        this.publish({ exportData: indexes.map((index: number) => byIndex.get(index)!) });
      })
      .handle("ctx.onChangeExportStr", () => this.publish({ exportDataStr: "#EXTM3U\n" + this.state.exportData.map((row) => row.name).join("\n") }));
  }

  private snapshot(): Patch {
    const { showM3uBody, ...fields } = this.state;
    return { version: this.version, fields, showM3uBody: { replace: showM3uBody } };
  }

  /** Changes published fields and rows as the core would, and pushes the patch. */
  publish(fields: Partial<Omit<PublishedState, "showM3uBody">>, rows?: RowsChange): void {
    let showM3uBody = this.state.showM3uBody;
    if (rows && "replace" in rows) showM3uBody = rows.replace;
    if (rows && "remove" in rows) showM3uBody = showM3uBody.filter((row) => !rows.remove.includes(row.index));
    if (rows && "update" in rows) {
      const updated = new Map(rows.update.map((row) => [row.index, row]));
      showM3uBody = showM3uBody.map((row) => updated.get(row.index) ?? row);
    }
    this.state = { ...this.state, ...fields, showM3uBody };
    this.version += 1;
    this.channel.push("patch", { version: this.version, fields, ...(rows && { showM3uBody: rows }) });
  }

  /** Applies `change` to every row and publishes only the rows it replaced, as the core's in-place updates do. */
  private changeRows(change: (row: M3uRow) => M3uRow): void {
    const update = this.state.showM3uBody.map(change).filter((row, position) => !sameRow(row, this.state.showM3uBody[position]));
    if (update.length > 0) this.publish({}, { update });
  }
}

function sameRow(a: M3uRow, b: M3uRow): boolean {
  return a.checked === b.checked && a.status === b.status && a.name === b.name && a.url === b.url && a.groupTitle === b.groupTitle;
}
