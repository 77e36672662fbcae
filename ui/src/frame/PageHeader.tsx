import { Divider, Typography } from "@mui/material";
import { useTranslate, type TranslationKey } from "../i18n";

export function PageHeader({ name }: { name: TranslationKey }) {
  const t = useTranslate();
  return (
    <>
      <Typography component="h1" sx={{ fontSize: "40px", fontWeight: 600, padding: "50px 10px" }}>
        {t(name)}
      </Typography>
      <Divider sx={{ marginBottom: "25px" }} />
    </>
  );
}
