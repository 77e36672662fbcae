// Typed calls of the window's MainContext operations (`ctx.<operation>`).
// Every operation that changes state answers null; the change itself arrives
// as a patch, which the store applies.
import { channel } from "./channel";
import type { GroupEntry, Patch, ResolutionEntry, RowChange, Settings } from "./types";

function op<T = null>(name: string, args?: object): Promise<T> {
  return channel().invoke("ctx." + name, args) as Promise<T>;
}

export const ctx = {
  startUp: (settingsText: string) => op("startUp", { settingsText }),
  /** Recognises the input and loads it in one call, so a large paste crosses the channel once. */
  loadInput: (text: string) => op("loadInput", { text }),
  getBodyType: (text: string) => op<string>("getBodyType", { text }),
  changeOriginalM3uBody: (text: string) => op("changeOriginalM3uBody", { text }),
  clearDetailData: () => op("clearDetailData"),
  filterM3u: (keywords: string[]) => op("filterM3u", { keywords }),
  deleteShowM3uRow: (index: number) => op("deleteShowM3uRow", { index }),
  /** Removes the rows in the given order. */
  deleteShowM3uRows: (indexes: number[]) => op("deleteShowM3uRow", { indexes }),
  onSelectedRow: (index: number) => op("onSelectedRow", { index }),
  /** 1 selects every row, anything else none. */
  onSelectedOrNotAll: (value: number) => op("onSelectedOrNotAll", { value }),
  getAvailableOrNotAvailableIndex: (status: number) => op<number[]>("getAvailableOrNotAvailableIndex", { status }),
  updateDataByIndex: (indexes: number[], change: RowChange) => op("updateDataByIndex", { indexes, change }),
  batchChangeGroupName: (indexes: number[], group: string) => op("batchChangeGroupName", { indexes, group }),
  addGroupName: (name: string) => op("addGroupName", { name }),
  onExportValidM3uData: () => op("onExportValidM3uData"),
  /** The `index` of each export row, in the new order. */
  onChangeExportData: (indexes: number[]) => op("onChangeExportData", { indexes }),
  onChangeExportStr: () => op("onChangeExportStr"),
  changeDialogBodyData: () => op("changeDialogBodyData"),
  setUGroups: (groups: GroupEntry[]) => op("setUGroups", { groups }),
  changeVideoResolution: (list: ResolutionEntry[]) => op("changeVideoResolution", { list }),
  getVideoResolutionList: () => op<{ name: string; value: string }[]>("getVideoResolutionList"),
  onCheckTheseLinkIsAvailable: () => op("onCheckTheseLinkIsAvailable"),
  pauseCheckUrlData: () => op("pauseCheckUrlData"),
  resumeCheckUrlData: () => op("resumeCheckUrlData"),
  strToCsv: (text: string) => op<string[][]>("strToCsv", { text }),
  clientSaveFile: (text: string, ext: string) => op("clientSaveFile", { text, ext }),
  /** "m3u" saves the export text, "csv" its CSV form. */
  saveExport: (ext: "m3u" | "csv") => op("saveExport", { ext }),
  /** Gives the record's JSON text, which the page stores under "settings". */
  onChangeSettings: (settings: Settings) => op<string>("onChangeSettings", { settings }),
  changeLanguage: (code: string) => op("changeLanguage", { code }),
  snapshot: () => op<Patch>("snapshot"),
  moreRows: () => op<null>("moreRows"),
};
