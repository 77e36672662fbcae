// "/watch": plays any stream URL that the user types, optionally with extra
// request headers. Everything here lives only while the page is shown.
import { useRef, useState } from "react";
import Button from "@mui/material/Button";
import TextField from "@mui/material/TextField";
import DeleteIcon from "@mui/icons-material/Delete";
import PlayCircleIcon from "@mui/icons-material/PlayCircle";
import { useCtx } from "../../bridge/mainContext";
import { useTranslate } from "../../i18n";
import type { PlayerOptions } from "./playerOptions";
import { buildPlayerOptions } from "./playerOptions";
import { attachLogHandlers } from "./playerLog";
import type { HeaderRow } from "./requestHeaders";
import type { StreamPlayer } from "./streamPlayer";
import { VideoPlayer } from "./VideoPlayer";

// A row keeps an id of its own so that deleting one row does not hand its
// text fields to the row below it.
interface EditedRow extends HeaderRow {
  id: number;
}

const smallFont = { style: { fontSize: 11 } };

export function WatchPage() {
  const translate = useTranslate();
  const settings = useCtx("settings");
  const [url, setUrl] = useState("");
  const [rows, setRows] = useState<EditedRow[]>([]);
  const [options, setOptions] = useState<PlayerOptions | null>(null);
  const playerRef = useRef<StreamPlayer | null>(null);
  const nextRowId = useRef(0);

  // The URL goes to the player exactly as typed: no trimming, no check.
  const play = () => {
    setOptions(buildPlayerOptions(url, settings.playerSource));
    playerRef.current?.play();
  };

  const onReady = (player: StreamPlayer) => {
    playerRef.current = player;
    attachLogHandlers(player);
  };

  const addRow = () => setRows((list) => [...list, { id: nextRowId.current++, key: "", value: "" }]);
  const changeRow = (id: number, change: Partial<HeaderRow>) =>
    setRows((list) => list.map((row) => (row.id === id ? { ...row, ...change } : row)));
  const removeRow = (id: number) => setRows((list) => list.filter((row) => row.id !== id));

  return (
    <div style={{ padding: "0 20px" }}>
      <div style={{ display: "flex", alignItems: "center" }}>
        <div style={{ width: 550, margin: 10 }}>
          <TextField
            size="small"
            fullWidth
            label={translate("请输入m3u8播放地址")}
            value={url}
            onChange={(event) => setUrl(event.target.value)}
            slotProps={{ input: smallFont, inputLabel: smallFont, htmlInput: { "data-testid": "watch-url" } }}
          />
        </div>
        {url !== "" && (
          <Button size="small" variant="contained" startIcon={<PlayCircleIcon />} onClick={play}>
            {translate("播放")}
          </Button>
        )}
      </div>
      <div style={{ width: 550, margin: 10 }}>
        <Button size="small" variant="contained" style={{ marginBottom: 10 }} onClick={addRow}>
          {"+ " + translate("请求头")}
        </Button>
        {rows.map((row) => (
          <div key={row.id} className="header-row" style={{ display: "flex", alignItems: "center", marginBottom: 10 }}>
            <TextField
              size="small"
              label="key"
              value={row.key}
              onChange={(event) => changeRow(row.id, { key: event.target.value })}
              style={{ marginRight: 5 }}
              slotProps={{ input: smallFont, inputLabel: smallFont, htmlInput: { "data-testid": "header-key" } }}
            />
            <TextField
              size="small"
              label="value"
              value={row.value}
              onChange={(event) => changeRow(row.id, { value: event.target.value })}
              slotProps={{ input: smallFont, inputLabel: smallFont, htmlInput: { "data-testid": "header-value" } }}
            />
            <DeleteIcon
              color="disabled"
              role="button"
              aria-hidden={false}
              aria-label="delete"
              style={{ cursor: "pointer" }}
              onClick={() => removeRow(row.id)}
            />
          </div>
        ))}
      </div>
      <div style={{ margin: 10 }}>
        {options && <VideoPlayer options={options} onReady={onReady} headers={rows} />}
      </div>
    </div>
  );
}
