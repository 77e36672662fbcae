// Loads one of the public per-country playlists or one of the user's own links.
import { Box, FormControl, InputLabel, MenuItem, Select } from "@mui/material";
import { useMemo, useState } from "react";
import { useNavigate } from "react-router-dom";
import { ctx } from "../../bridge/ctx";
import { useCtx } from "../../bridge/mainContext";
import { useTranslate } from "../../i18n";
import { NextButton } from "../common/NextButton";
import { buildSourceList, sourceText } from "./sources";

export function PublicSourcePage() {
  const t = useTranslate();
  const navigate = useNavigate();
  const settings = useCtx("settings");
  // Built when the page opens, and again when the settings record is replaced.
  // While this page is shown that happens only at the window's start, when the
  // stored settings arrive after the page has opened (the page is loaded
  // directly on this address); a save on the settings page is seen on the next
  // visit. The custom entries follow the built-in ones, so a chosen position
  // keeps naming the same entry.
  const sources = useMemo(() => buildSourceList(settings.customLink), [settings]);
  // Entries are chosen by position, because custom names need not be unique.
  const [chosen, setChosen] = useState<number | "">("");
  const [busy, setBusy] = useState(false);

  const next = async () => {
    setBusy(true);
    try {
      await ctx.loadInput(sourceText(chosen === "" ? undefined : sources[chosen]));
      navigate("/detail");
    } catch (error) {
      console.error(error);
      setBusy(false);
    }
  };

  return (
    <Box sx={{ padding: "0 20px" }}>
      <Box sx={{ width: 550 }}>
        <FormControl sx={{ width: 550 }}>
          <InputLabel id="public-source-label">{t("请选择源")}</InputLabel>
          <Select
            labelId="public-source-label"
            label={t("请选择源")}
            value={chosen}
            onChange={(event) => setChosen(event.target.value as number)}
          >
            {sources.map((entry, position) => (
              <MenuItem key={position} value={position}>
                {entry.country}
              </MenuItem>
            ))}
          </Select>
        </FormControl>
        <Box sx={{ display: "flex", justifyContent: "flex-end", marginTop: "20px" }}>
          <NextButton busy={busy} onClick={next} />
        </Box>
      </Box>
      <p>{t("当前源来自github的iptv-org，如您有相关源链接，请至设置中添加")}</p>
    </Box>
  );
}
