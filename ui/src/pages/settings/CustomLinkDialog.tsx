// Takes new custom playlist links as typed lines. Its text outlives closing,
// so the lines typed last show again when the dialog is reopened.
import { Box, Button, Dialog, DialogTitle, TextField } from "@mui/material";
import { useState } from "react";
import type { CustomLink } from "../../bridge/types";
import { useTranslate } from "../../i18n";
import { parseCustomLinks } from "./settingsFields";

interface Props {
  open: boolean;
  onClose: () => void;
  onAdd: (links: CustomLink[]) => void;
}

export function CustomLinkDialog({ open, onClose, onAdd }: Props) {
  const t = useTranslate();
  const [text, setText] = useState("");

  const save = () => {
    onAdd(parseCustomLinks(text));
    onClose();
  };

  return (
    <Dialog open={open} onClose={onClose} maxWidth={false}>
      <DialogTitle>{t("自定义网络源")}</DialogTitle>
      <Box sx={{ padding: "20px", display: "flex", flexDirection: "column", alignItems: "center" }}>
        <TextField
          multiline
          rows={10}
          sx={{ width: 550 }}
          value={text}
          onChange={(event) => setText(event.target.value)}
          slotProps={{ htmlInput: { "aria-label": t("自定义网络源") } }}
        />
        <Button variant="outlined" sx={{ margin: "10px 0" }} onClick={save}>
          {t("保存")}
        </Button>
        <div>{t("格式：名称,https://xxxx.m3u + 换行，其中名称需要唯一，如下所示")}</div>
        <div>star movies,http://example.com/movies.m3u8</div>
        <div>star plus,https://example.com/plus.m3u</div>
      </Box>
    </Dialog>
  );
}
