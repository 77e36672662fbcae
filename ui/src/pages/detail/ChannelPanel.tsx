// The panel that shows one channel and, in edit mode, lets the user change
// its name, link, logo and group. Typing changes only the panel's record; the
// row and the playlist change when the user saves.
import { Button, TextField } from "@mui/material";
import type { M3uRow } from "../../bridge/types";
import { useTranslate, type TranslationKey } from "../../i18n";

/** 0 closed, 1 view, 2 edit. */
export type PanelMode = 0 | 1 | 2;

export type PanelRecord = Pick<M3uRow, "index" | "name" | "url" | "tvgLogo" | "groupTitle">;

type EditableField = "name" | "url" | "tvgLogo" | "groupTitle";

const fields: { label: TranslationKey; field: EditableField; marginBottom: number }[] = [
  { label: "频道名称", field: "name", marginBottom: 25 },
  { label: "m3u8地址", field: "url", marginBottom: 25 },
  { label: "logoUrl", field: "tvgLogo", marginBottom: 25 },
  { label: "分组名称", field: "groupTitle", marginBottom: 15 },
];

export interface ChannelPanelProps {
  mode: Exclude<PanelMode, 0>;
  record: PanelRecord;
  onChange: (record: PanelRecord) => void;
  onSave: () => void;
  onEdit: () => void;
  onClose: () => void;
}

export function ChannelPanel({ mode, record, onChange, onSave, onEdit, onClose }: ChannelPanelProps) {
  const translate = useTranslate();
  return (
    <div
      data-testid="channel-panel"
      style={{ position: "fixed", right: 0, bottom: 100, width: 600, background: "#fff", border: "3px solid #eee", borderRadius: 10, padding: 10, zIndex: 1000 }}
    >
      <div style={{ display: "flex", flexDirection: "column" }}>
        {fields.map(({ label, field, marginBottom }, position) => (
          <TextField
            key={field}
            size="small"
            fullWidth
            label={translate(label)}
            value={record[field]}
            disabled={mode === 1}
            onChange={(event) => onChange({ ...record, [field]: event.target.value })}
            sx={{ marginBottom: marginBottom + "px", marginTop: position === 0 ? "10px" : 0, "& .MuiInputBase-input": { fontSize: 11 } }}
          />
        ))}
      </div>
      <div style={{ display: "flex", justifyContent: "flex-end", gap: 5 }}>
        {mode === 2 && (
          <Button size="small" variant="contained" onClick={onSave}>
            {translate("保存并关闭")}
          </Button>
        )}
        {mode === 1 && (
          <Button size="small" variant="contained" onClick={onEdit}>
            {translate("编辑")}
          </Button>
        )}
        <Button size="small" variant="contained" onClick={onClose}>
          {translate("取消/关闭")}
        </Button>
      </div>
    </div>
  );
}
