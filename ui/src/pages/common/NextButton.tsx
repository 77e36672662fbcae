// The small filled "下一步" button of the two input pages, with its busy state.
import CheckIcon from "@mui/icons-material/Check";
import { Button, CircularProgress } from "@mui/material";
import { useTranslate } from "../../i18n";

export function NextButton({ busy, onClick }: { busy: boolean; onClick: () => void }) {
  const t = useTranslate();
  return (
    <Button
      variant="contained"
      size="small"
      disabled={busy}
      startIcon={busy ? <CircularProgress size={16} aria-label="busy" /> : <CheckIcon />}
      onClick={onClick}
    >
      {t("下一步")}
    </Button>
  );
}
