// Edits a copy of the settings record and saves it whole. The page refills
// itself only when the live record is replaced, so typed values survive
// every other redraw.
import AddIcon from "@mui/icons-material/Add";
import DeleteIcon from "@mui/icons-material/Delete";
import { Box, Button, FormControl, IconButton, InputLabel, MenuItem, Select, Snackbar, TextField } from "@mui/material";
import { useEffect, useState, type ReactNode } from "react";
import { ctx } from "../../bridge/ctx";
import { useCtx } from "../../bridge/mainContext";
import type { CustomLink } from "../../bridge/types";
import { useTranslate, type TranslationKey } from "../../i18n";
import { settingsStorageKey } from "../../startUp";
import { CustomLinkDialog } from "./CustomLinkDialog";
import { formFromSettings, parseConcurrency, parseTimeout, settingsFromForm, type SettingsForm } from "./settingsFields";

function Field({ children }: { children: ReactNode }) {
  return <Box sx={{ marginBottom: "20px" }}>{children}</Box>;
}

export function SettingsPage() {
  const t = useTranslate();
  const settings = useCtx("settings");
  const nowMod = useCtx("nowMod");
  const languageList = useCtx("languageList");
  const videoPlayTypes = useCtx("videoPlayTypes");
  const [form, setForm] = useState<SettingsForm>(() => formFromSettings(settings));
  const [dialogOpen, setDialogOpen] = useState(false);
  const [toast, setToast] = useState<{ open: boolean; text: TranslationKey | "" }>({ open: false, text: "" });

  useEffect(() => setForm(formFromSettings(settings)), [settings]);

  const change = (values: Partial<SettingsForm>) => setForm((current) => ({ ...current, ...values }));
  const addLinks = (links: CustomLink[]) => change({ customLink: [...form.customLink, ...links] });
  const removeLink = (position: number) =>
    change({ customLink: form.customLink.filter((_, other) => other !== position) });

  const save = async () => {
    try {
      const stored = await ctx.onChangeSettings(settingsFromForm(form));
      window.localStorage.setItem(settingsStorageKey, stored);
      await ctx.changeLanguage(form.language);
    } catch (error) {
      // Only a broken channel gets here; reporting success would hide a lost save.
      console.error("saving the settings failed", error);
      return;
    }
    setToast({ open: true, text: "保存成功" });
  };

  return (
    <Box sx={{ padding: "0 20px" }}>
      <Box sx={{ width: 300, padding: "20px" }}>
        <Field>
          <FormControl fullWidth>
            <InputLabel id="settings-language-label">{t("语言")}</InputLabel>
            <Select
              labelId="settings-language-label"
              label={t("语言")}
              value={form.language}
              onChange={(event) => change({ language: event.target.value })}
            >
              {languageList.map((entry) => (
                <MenuItem key={entry.code} value={entry.code}>
                  {entry.name}
                </MenuItem>
              ))}
            </Select>
          </FormControl>
        </Field>
        <Field>
          <label htmlFor="settings-concurrent">{t("检测并发数")}</label>
          <TextField
            id="settings-concurrent"
            fullWidth
            value={String(form.concurrent)}
            onChange={(event) => change({ concurrent: parseConcurrency(event.target.value) })}
          />
        </Field>
        <Field>
          <label htmlFor="settings-timeout">{t("检查超时时间（毫秒）")}</label>
          <TextField
            id="settings-timeout"
            fullWidth
            value={form.httpRequestTimeout === null ? "" : String(form.httpRequestTimeout)}
            onChange={(event) => change({ httpRequestTimeout: parseTimeout(event.target.value) })}
          />
        </Field>
        {nowMod === 1 && (
          <Field>
            <label htmlFor="settings-private-host">
              {t("后台检查server域名") + "," + t("示例") + "：http://127.0.0.1:8089"}
            </label>
            <TextField
              id="settings-private-host"
              fullWidth
              value={form.privateHost}
              onChange={(event) => change({ privateHost: event.target.value })}
            />
          </Field>
        )}
        <Field>
          <span>{t("自定义网络源")}</span>
          <IconButton size="small" aria-label={t("新增")} onClick={() => setDialogOpen(true)}>
            <AddIcon />
          </IconButton>
          <Box sx={{ padding: "10px 0" }} data-testid="custom-links">
            {form.customLink.map((link, position) => (
              <div key={position}>
                <IconButton size="small" aria-label={t("删除")} onClick={() => removeLink(position)}>
                  <DeleteIcon />
                </IconButton>
                {"- " + link.name + " - " + (link.url ?? "")}
              </div>
            ))}
          </Box>
        </Field>
        <Field>
          <FormControl fullWidth>
            <InputLabel id="settings-player-label">{t("播放平台")}</InputLabel>
            <Select
              labelId="settings-player-label"
              label={t("播放平台")}
              value={form.playerSource}
              onChange={(event) => change({ playerSource: event.target.value })}
            >
              {videoPlayTypes.map((entry) => (
                <MenuItem key={entry.value} value={entry.value}>
                  {entry.name}
                </MenuItem>
              ))}
            </Select>
          </FormControl>
        </Field>
        <Button variant="outlined" onClick={save}>
          {t("保存")}
        </Button>
      </Box>
      <CustomLinkDialog open={dialogOpen} onClose={() => setDialogOpen(false)} onAdd={addLinks} />
      <Snackbar
        open={toast.open}
        autoHideDuration={3000}
        onClose={() => setToast({ open: false, text: "" })}
        anchorOrigin={{ vertical: "bottom", horizontal: "left" }}
        message={toast.text === "" ? "" : t(toast.text)}
      />
    </Box>
  );
}
