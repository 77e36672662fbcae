// What the channel panel shows: closed, or one row's copy in view or edit mode.
import type { M3uRow } from "../../bridge/types";
import type { PanelMode, PanelRecord } from "./ChannelPanel";

export interface PanelState {
  mode: PanelMode;
  record: PanelRecord | null;
}

export const closedPanel: PanelState = { mode: 0, record: null };

function copyOf(row: M3uRow): PanelRecord {
  return { index: row.index, name: row.name, url: row.url, tvgLogo: row.tvgLogo, groupTitle: row.groupTitle };
}

/**
 * Pressing a channel name: the same row's name closes the open panel, any
 * other opens it on a fresh copy of that row in view mode. Either way unsaved
 * edits are dropped.
 */
export function seeDetailStep(panel: PanelState, row: M3uRow): PanelState {
  if (panel.mode !== 0 && panel.record?.index === row.index) return closedPanel;
  return { mode: 1, record: copyOf(row) };
}
