// The virtualised channel table. Only the rows in the visible window are
// mounted (see tableWindow.ts); each is a memoised component keyed by the
// row's index, so a check-run patch that replaces a few row objects redraws
// only those rows, and scrolling mounts only the rows that come into view;
// a scroll that leaves the drawn rows as they are redraws nothing.
import { Checkbox } from "@mui/material";
import { memo, useMemo, useState, type CSSProperties, type ReactNode } from "react";
import type { M3uRow, RowStatus } from "../../bridge/types";
import { useTranslate } from "../../i18n";
import { mediaLine, type ChannelColumn, type ColumnKey } from "./channelColumns";
import { headerCheckState } from "./selection";
import { checkedBoxIcon, emptyBoxIcon, statusIcons, tvIcon } from "./rowIcons";
import { headerHeight, keptScroll, rowHeight, rowWindow, type ScrollPosition } from "./tableWindow";
import "./ChannelTable.css";

export interface ChannelTableProps {
  rowCount: number;
  rowGetter: (position: number) => M3uRow;
  columns: ChannelColumn[];
  selectedArr: number[];
  nowMod: number;
  /** The height of the container the table fills. */
  height: number;
  selectRow: (index: number) => void;
  selectAll: () => void;
  seeDetail: (row: M3uRow) => void;
  watchRow: (row: M3uRow) => void;
}

interface RowActions {
  selectRow: (index: number) => void;
  seeDetail: (row: M3uRow) => void;
  watchRow: (row: M3uRow) => void;
}

const grey = "#7a7a7a";

function columnStyle(column: ChannelColumn): CSSProperties {
  return { flex: `0 1 ${column.width}px`, minWidth: 0, overflow: "hidden", display: "flex", alignItems: "center" };
}

function StatusBadge({ status }: { status: RowStatus }) {
  return (
    <div className="ChannelBadge" data-status={status}>
      {statusIcons[status] ?? statusIcons[0]}
    </div>
  );
}

function RowCheckbox({ checked, onChange }: { checked: boolean; onChange: () => void }) {
  return (
    <span className={checked ? "ChannelCheckbox checked" : "ChannelCheckbox"}>
      <input type="checkbox" checked={checked} onChange={onChange} />
      {checked ? checkedBoxIcon : emptyBoxIcon}
    </span>
  );
}

function NameCell({ row, nowMod, actions }: { row: M3uRow; nowMod: number; actions: RowActions }) {
  return (
    <div style={{ minWidth: 0, width: "100%" }}>
      <div style={{ display: "flex", alignItems: "center" }}>
        <span style={{ fontWeight: 600, cursor: "pointer" }} onClick={() => actions.seeDetail(row)}>
          {row.index + " - " + row.name}
        </span>
        {nowMod === 1 && (
          <button type="button" className="ChannelPlay" aria-label="play" onClick={() => actions.watchRow(row)}>
            {tvIcon}
          </button>
        )}
      </div>
      <div style={{ fontStyle: "italic", fontSize: 12, color: grey, height: 16, lineHeight: "16px", overflow: "hidden", whiteSpace: "nowrap", textOverflow: "clip" }}>
        {row.url}
      </div>
      <div style={{ fontSize: 12, color: grey }}>{mediaLine(row)}</div>
    </div>
  );
}

interface ChannelRowProps {
  row: M3uRow;
  position: number;
  columns: ChannelColumn[];
  nowMod: number;
  actions: RowActions;
}

const ChannelRow = memo(function ChannelRow({ row, position, columns, nowMod, actions }: ChannelRowProps) {
  const cells: Record<ColumnKey, ReactNode> = {
    selection: <RowCheckbox checked={row.checked} onChange={() => actions.selectRow(row.index)} />,
    name: <NameCell row={row} nowMod={nowMod} actions={actions} />,
    status: <StatusBadge status={row.status} />,
  };
  return (
    <div
      role="row"
      aria-rowindex={position + 2}
      data-index={row.index}
      style={{ position: "absolute", top: position * rowHeight, height: rowHeight, left: 0, right: 0, display: "flex", borderBottom: "1px solid #e0e0e0", boxSizing: "border-box" }}
    >
      {columns.map((column) => (
        <div role="gridcell" key={column.key} style={columnStyle(column)}>
          {cells[column.key]}
        </div>
      ))}
    </div>
  );
});

// Memoised, as the rows are: a scroll that changes the drawn rows leaves the header as it is.
const HeaderRow = memo(function HeaderRow({ columns, selectedArr, rowCount, selectAll }: Pick<ChannelTableProps, "columns" | "selectedArr" | "rowCount" | "selectAll">) {
  const translate = useTranslate();
  const state = headerCheckState(selectedArr, rowCount);
  return (
    <div role="row" aria-rowindex={1} style={{ display: "flex", height: headerHeight, borderBottom: "1px solid #e0e0e0", boxSizing: "border-box" }}>
      {columns.map((column) => (
        <div role="columnheader" key={column.key} style={{ ...columnStyle(column), fontWeight: 500 }}>
          {column.key === "selection" ? (
            <Checkbox
              color="primary"
              slotProps={{ input: { "aria-label": "select all" } }}
              checked={state === "checked"}
              indeterminate={state === "indeterminate"}
              onChange={selectAll}
            />
          ) : (
            column.label && translate(column.label)
          )}
        </div>
      ))}
    </div>
  );
});

export function ChannelTable(props: ChannelTableProps) {
  const { rowCount, rowGetter, columns, nowMod, height, selectRow, seeDetail, watchRow } = props;
  const [scroll, setScroll] = useState<ScrollPosition>({ top: 0, direction: "forward" });
  // One object for every row, so the memoised rows see a change only when a callback changes.
  const actions = useMemo<RowActions>(() => ({ selectRow, seeDetail, watchRow }), [selectRow, seeDetail, watchRow]);
  const bodyHeight = Math.max(0, height - headerHeight);
  const drawn = rowWindow(scroll, bodyHeight, rowCount);
  const rows: ReactNode[] = [];
  for (let position = drawn.start; position <= drawn.stop; position++) {
    const row = rowGetter(position);
    rows.push(<ChannelRow key={row.index} row={row} position={position} columns={columns} nowMod={nowMod} actions={actions} />);
  }
  return (
    <div role="grid" aria-rowcount={rowCount + 1} style={{ width: "100%", height }}>
      <HeaderRow columns={columns} selectedArr={props.selectedArr} rowCount={rowCount} selectAll={props.selectAll} />
      <div
        data-testid="channel-table-body"
        style={{ height: bodyHeight, overflowY: "auto", overflowX: "hidden", position: "relative" }}
        onScroll={(event) => {
          const top = event.currentTarget.scrollTop;
          setScroll((previous) => keptScroll(previous, top, bodyHeight, rowCount));
        }}
      >
        <div style={{ height: rowCount * rowHeight, position: "relative" }}>{rows}</div>
      </div>
    </div>
  );
}
