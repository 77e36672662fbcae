// The columns of the channel table, as data: each has a width that is its
// basis, may shrink in proportion when the table is narrower, and never grows.
import type { M3uRow } from "../../bridge/types";
import type { TranslationKey } from "../../i18n";

export type ColumnKey = "selection" | "name" | "status";

export interface ChannelColumn {
  key: ColumnKey;
  width: number;
  /** The header text; the selection column's header is the select-all checkbox. */
  label?: TranslationKey;
}

export const channelColumns: ChannelColumn[] = [
  { key: "selection", width: 80 },
  { key: "name", width: 600, label: "名称" },
  { key: "status", width: 100, label: "延迟" },
];

/** The third line of the name cell: video width x height - codec, "-", audio codec - channels. */
export function mediaLine(row: Pick<M3uRow, "video" | "audio">): string {
  let line = "";
  if (row.video) line += row.video.width + "x" + row.video.height + "-" + row.video.codec;
  line += "-";
  if (row.audio) line += row.audio.codec + "-" + row.audio.channels + " audio channels";
  return line;
}
