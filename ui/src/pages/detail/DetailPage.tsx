// The working screen of one loaded playlist: the toolbar, the virtualised
// channel table and the panel of one channel. The rows are MainContext's;
// the page keeps only its selection, its panel and the table's height.
import { Paper } from "@mui/material";
import { useCallback, useEffect, useState } from "react";
import { useNavigate } from "react-router-dom";
import { ctx } from "../../bridge/ctx";
import { useCtx, useMainContextStore } from "../../bridge/mainContext";
import type { M3uRow } from "../../bridge/types";
import { useTranslate } from "../../i18n";
import { channelColumns } from "./channelColumns";
import { ChannelPanel } from "./ChannelPanel";
import { ChannelTable } from "./ChannelTable";
import { CheckToolbar } from "./CheckToolbar";
import { closedPanel, seeDetailStep, type PanelState } from "./panelState";
import { selectAllStep, toggledSelection } from "./selection";
import { watchRow } from "./watchRow";

function logFailure(what: string) {
  return (error: unknown) => console.error(what + " failed", error);
}

/** The table container's height: the window's inner height less the toolbar's reserve and a 50 px margin. */
export function tableHeightFor(innerHeight: number, headerHeight: number): number {
  return innerHeight - headerHeight - 50;
}

// The table's surface is raised by unblurred edges. WebKit's software painter
// blurs a shadow over the whole damaged area inside the box it belongs to, so
// a blurred shadow around the table made every repaint within it (a checked
// row, a part of a loading list) cost about 100 ms instead of 6.
const raisedEdges = "0 0 0 1px rgba(0, 0, 0, 0.08), 0 2px 0 0 rgba(0, 0, 0, 0.12)";

function useTableHeight(headerHeight: number): number {
  const [height, setHeight] = useState(550);
  useEffect(() => {
    const measure = () => setHeight(tableHeightFor(window.innerHeight, headerHeight));
    measure();
    window.addEventListener("resize", measure);
    return () => window.removeEventListener("resize", measure);
  }, [headerHeight]);
  return height;
}

/** Asks before the window content is reloaded, which would lose every row. */
function useReloadConfirmation(text: string) {
  useEffect(() => {
    const confirm = (event: BeforeUnloadEvent) => {
      event.preventDefault();
      event.returnValue = text;
      return text;
    };
    window.addEventListener("beforeunload", confirm);
    return () => window.removeEventListener("beforeunload", confirm);
  }, [text]);
}

export function DetailPage() {
  const translate = useTranslate();
  const navigate = useNavigate();
  const store = useMainContextStore();
  const rows = useCtx("showM3uBody");
  const headerHeight = useCtx("headerHeight");
  const nowMod = useCtx("nowMod");
  const nowPlatform = useCtx("nowPlatform");

  const [selectedArr, setSelectedArr] = useState<number[]>([]);
  const [panel, setPanel] = useState<PanelState>(closedPanel);
  const tableHeight = useTableHeight(headerHeight);
  useReloadConfirmation(translate("刷新后将跳转首页"));

  // Only the opening is tested: a table emptied later by deletion or a filter stays here.
  useEffect(() => {
    if (store.get("showM3uBody").length === 0) navigate("/check");
  }, [store, navigate]);

  // Reads the rows when pressed, so that a check run's patches leave the header's props alone.
  const selectAll = useCallback(() => {
    const step = selectAllStep(selectedArr, store.get("showM3uBody"));
    ctx.onSelectedOrNotAll(step.value).catch(logFailure("selecting all rows"));
    setSelectedArr(step.selectedArr);
  }, [selectedArr, store]);
  const selectRow = useCallback((index: number) => {
    ctx.onSelectedRow(index).catch(logFailure("selecting a row"));
    setSelectedArr((previous) => toggledSelection(previous, index));
  }, []);
  const seeDetail = useCallback((row: M3uRow) => setPanel((previous) => seeDetailStep(previous, row)), []);
  const watch = useCallback((row: M3uRow) => void watchRow(row, nowPlatform), [nowPlatform]);

  const saveRecord = () => {
    const record = panel.record;
    if (!record) return;
    const { name, tvgLogo, url, groupTitle } = record;
    ctx
      .updateDataByIndex([record.index], { name, tvgLogo, url, groupTitle })
      .then(() => setPanel({ mode: 1, record }))
      .catch(logFailure("saving the channel"));
  };

  return (
    <div style={{ padding: "0 20px" }}>
      <CheckToolbar selectedArr={selectedArr} setSelectedArr={setSelectedArr} />
      <Paper elevation={0} style={{ height: tableHeight, marginTop: headerHeight + 10, boxShadow: raisedEdges }}>
        <ChannelTable
          rowCount={rows.length}
          rowGetter={(position) => rows[position]}
          columns={channelColumns}
          selectedArr={selectedArr}
          nowMod={nowMod}
          height={tableHeight}
          selectRow={selectRow}
          selectAll={selectAll}
          seeDetail={seeDetail}
          watchRow={watch}
        />
      </Paper>
      {panel.mode !== 0 && panel.record && (
        <ChannelPanel
          mode={panel.mode}
          record={panel.record}
          onChange={(record) => setPanel({ ...panel, record })}
          onSave={saveRecord}
          onEdit={() => setPanel({ ...panel, mode: 2 })}
          onClose={() => setPanel(closedPanel)}
        />
      )}
    </div>
  );
}
