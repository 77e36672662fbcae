// The one dialog of the detail page. By its mode it shows the stored
// playlist text (2), the sortable export list (4), the export text with its
// downloads and the reload (1), or the change of group of the selection (5).
import AutorenewIcon from "@mui/icons-material/Autorenew";
import DownloadIcon from "@mui/icons-material/Download";
import InsertDriveFileIcon from "@mui/icons-material/InsertDriveFile";
import SkipNextIcon from "@mui/icons-material/SkipNext";
import SkipPreviousIcon from "@mui/icons-material/SkipPrevious";
import { Alert, Box, Button, Dialog, FormControl, InputLabel, MenuItem, Select, Tab, Tabs, TextField } from "@mui/material";
import { useState, type ReactNode } from "react";
import { ctx } from "../../bridge/ctx";
import { useCtx } from "../../bridge/mainContext";
import { useTranslate } from "../../i18n";
import { dialogTitles, type DialogMod } from "./dialogModes";
import { SortableList } from "./SortableList";

export interface DetailDialogProps {
  open: boolean;
  onClose: () => void;
  mod: DialogMod;
  setDialogMod: (mod: DialogMod) => void;
  selectedArr: number[];
  clearSelectedArrFunc: () => void;
}

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

function Wrapper({ children }: { children: ReactNode }) {
  return <div style={{ width: 550, margin: 10 }}>{children}</div>;
}

function ExportText() {
  const exportDataStr = useCtx("exportDataStr");
  return (
    <Wrapper>
      <TextField
        multiline
        fullWidth
        size="small"
        rows={4}
        value={exportDataStr}
        slotProps={{ htmlInput: { readOnly: true, "aria-label": "m3u text", style: { fontSize: 11 } } }}
      />
    </Wrapper>
  );
}

export function DetailDialog({ open, onClose, mod, setDialogMod, selectedArr, clearSelectedArrFunc }: DetailDialogProps) {
  const translate = useTranslate();
  const exportDataStr = useCtx("exportDataStr");
  const exportData = useCtx("exportData");
  const uGroups = useCtx("uGroups");

  const [chosenGroup, setChosenGroup] = useState("");
  const [groupTab, setGroupTab] = useState(0);
  const [newGroupName, setNewGroupName] = useState("");
  const [failure, setFailure] = useState<string | null>(null);

  // Every change of mode starts the group change afresh; the same mode opened
  // again keeps the tab and the chosen group of the last time.
  const [modShown, setModShown] = useState(mod);
  if (mod !== modShown) {
    setModShown(mod);
    setChosenGroup("");
    setGroupTab(0);
    setFailure(null);
  }
  // A failure belongs to the attempt that made it, not to the next opening.
  const [wasOpen, setWasOpen] = useState(open);
  if (open !== wasOpen) {
    setWasOpen(open);
    if (open) setFailure(null);
  }

  const attempt = (what: string, run: () => Promise<void>) => () => {
    run().catch((error) => {
      console.error(what + " failed", error);
      setFailure(messageOf(error));
    });
  };

  const toExportText = attempt("writing the export text", async () => {
    setDialogMod(1);
    await ctx.onChangeExportStr();
  });
  // Saving reports nothing to the user, success or failure, as the save dialog itself is the feedback.
  const save = (ext: "m3u" | "csv") => () => {
    ctx.saveExport(ext).catch((error) => console.error("saving the " + ext + " file failed", error));
  };
  // A playlist without channels fails to load after the old rows are already
  // gone, so the selection is emptied either way; the dialog closes only when
  // the new playlist is loaded, and otherwise says why it was not.
  const reload = attempt("loading the export", async () => {
    try {
      await ctx.changeOriginalM3uBody(exportDataStr);
    } finally {
      clearSelectedArrFunc();
    }
    onClose();
  });
  const changeGroup = attempt("changing the group", async () => {
    await ctx.batchChangeGroupName(selectedArr, chosenGroup);
    onClose();
  });
  const addGroup = attempt("adding the group", async () => {
    await ctx.addGroupName(newGroupName);
    setGroupTab(0);
  });

  let content: ReactNode;
  if (mod === 2) {
    content = <ExportText />;
  } else if (mod === 4) {
    content = (
      <>
        <Box sx={{ padding: "5px" }}>
          <SortableList items={exportData} onChange={(rows) => {
              ctx.onChangeExportData(rows.map((row) => row.index)).catch((error) => console.error("reordering the export failed", error));
            }} />
        </Box>
        <Wrapper>
          <Button size="small" variant="outlined" startIcon={<SkipNextIcon />} sx={{ marginRight: "10px" }} onClick={toExportText}>
            {translate("下一步")}
          </Button>
        </Wrapper>
      </>
    );
  } else if (mod === 1) {
    content = (
      <>
        <ExportText />
        <Wrapper>
          <Button size="small" variant="outlined" startIcon={<SkipPreviousIcon />} sx={{ marginRight: "10px" }} onClick={() => setDialogMod(4)}>
            {translate("上一步")}
          </Button>
          <Button size="small" variant="contained" startIcon={<DownloadIcon />} sx={{ marginRight: "10px" }} onClick={save("m3u")}>
            {translate("下载m3u文件")}
          </Button>
          <Button size="small" variant="outlined" startIcon={<InsertDriveFileIcon />} sx={{ marginRight: "10px" }} onClick={save("csv")}>
            {translate("下载csv文件")}
          </Button>
          <Button size="small" variant="contained" startIcon={<AutorenewIcon />} onClick={reload}>
            {translate("再次处理")}
          </Button>
        </Wrapper>
      </>
    );
  } else {
    content = (
      <Box sx={{ width: 550, margin: "10px" }}>
        <Box sx={{ borderBottom: 1, borderColor: "divider" }}>
          <Tabs value={groupTab} onChange={(_, tab: number) => setGroupTab(tab)}>
            <Tab label={translate("已有分组")} />
            <Tab label={translate("新增分组")} />
          </Tabs>
        </Box>
        <Box sx={{ padding: "24px" }} role="tabpanel">
          {groupTab === 0 ? (
            <FormControl fullWidth>
              <InputLabel id="change-group-label">{translate("更换分组")}</InputLabel>
              <Select labelId="change-group-label" label={translate("更换分组")} value={chosenGroup} onChange={(event) => setChosenGroup(event.target.value)}>
                {uGroups.map((entry) => (
                  <MenuItem key={entry.key} value={entry.key}>
                    {entry.key}
                  </MenuItem>
                ))}
              </Select>
            </FormControl>
          ) : (
            <TextField variant="standard" fullWidth label={translate("输入新分组名称")} value={newGroupName} onChange={(event) => setNewGroupName(event.target.value)} />
          )}
        </Box>
        <div style={{ display: "flex", justifyContent: "flex-end", marginTop: 5 }}>
          <Button size="small" variant="outlined" onClick={groupTab === 0 ? changeGroup : addGroup}>
            {translate(groupTab === 0 ? "更改" : "新增")}
          </Button>
        </div>
      </Box>
    );
  }

  return (
    <Dialog open={open} onClose={onClose} maxWidth="sm" slotProps={{ paper: { sx: { overflow: "auto" } } }}>
      <div style={{ minWidth: 800, paddingTop: 10, overflow: "hidden" }}>
        <span style={{ paddingLeft: 10 }}>{translate(dialogTitles[mod])}</span>
      </div>
      {failure !== null && (
        <Alert severity="error" sx={{ margin: "10px", maxWidth: 550 }}>
          {failure}
        </Alert>
      )}
      {content}
    </Dialog>
  );
}
