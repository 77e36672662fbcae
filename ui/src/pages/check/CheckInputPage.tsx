// The start page: the user pastes a playlist in any accepted form and Next
// loads it. The text field is a plain uncontrolled text area read once on
// Next, so a paste of many megabytes is neither copied into page state nor
// measured by an auto-sizing shadow copy on every key press, and a large
// paste shows only its first lines (see largeInput.ts). The text crosses the
// channel once, in ctx.loadInput.
import { Alert, Box, Snackbar, TextField } from "@mui/material";
import { useEffect, useRef, useState, type ClipboardEvent, type FormEvent } from "react";
import { useNavigate } from "react-router-dom";
import { ctx } from "../../bridge/ctx";
import { useTranslate, type TranslationKey } from "../../i18n";
import { NextButton } from "../common/NextButton";
import { afterEdit, largeTextLimit, pasteInto, type FieldText } from "./largeInput";

const formats: { key: TranslationKey; example: string }[] = [
  {
    key: "支持标准格式的m3u链接，如有多个请用英文逗号做分割符,比如",
    example: "https://example.com/list-a.m3u,https://example.com/list-b.m3u",
  },
  { key: "支持类似", example: "star movies,https://example.com/movies.m3u8" },
  { key: "支持类似", example: "https://example.com/one.m3u8,https://example.com/two.m3u8" },
  { key: "支持m3u文件原始内容，类似", example: "#EXTM3U\\n#EXTINF:-1\\nhttps://example.com/live.m3u8" },
];

function errorMessage(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

function megabytes(characters: number): string {
  return (characters / (1024 * 1024)).toFixed(1) + " MB";
}

/** The input field's text, of which the text area shows the first part. */
function useInputText() {
  const inputRef = useRef<HTMLTextAreaElement>(null);
  const textRef = useRef<FieldText>({ shown: "", held: "" });
  const [heldLength, setHeldLength] = useState(0);

  const remember = (text: FieldText) => {
    textRef.current = text;
    setHeldLength(text.held.length);
  };
  const onPaste = (event: ClipboardEvent<HTMLTextAreaElement>) => {
    const pasted = event.clipboardData.getData("text/plain");
    if (pasted.length < largeTextLimit) return;
    event.preventDefault();
    const area = event.currentTarget;
    const next = pasteInto({ ...textRef.current, shown: area.value }, area.selectionStart, area.selectionEnd, pasted);
    area.value = next.shown;
    remember(next);
  };
  const onInput = (event: FormEvent<HTMLTextAreaElement>) => remember(afterEdit(textRef.current, event.currentTarget.value));
  const wholeText = () => (inputRef.current?.value ?? "") + textRef.current.held;

  return { inputRef, onPaste, onInput, wholeText, heldLength };
}

export function CheckInputPage() {
  const t = useTranslate();
  const navigate = useNavigate();
  const input = useInputText();
  const [busy, setBusy] = useState(false);
  const [toast, setToast] = useState({ open: false, text: "" });

  useEffect(() => {
    // Whatever was loaded on an earlier visit is discarded with its check state.
    ctx.clearDetailData().catch((error) => console.error(error));
  }, []);

  const next = async () => {
    setBusy(true);
    try {
      await ctx.loadInput(input.wholeText().trim());
      navigate("/detail");
    } catch (error) {
      setToast({ open: true, text: errorMessage(error) });
      setBusy(false);
    }
  };
  const closeToast = () => setToast((current) => ({ ...current, open: false }));

  return (
    <Box sx={{ padding: "0 20px" }}>
      <Box sx={{ width: 700 }}>
        <TextField
          variant="outlined"
          sx={{ width: 700 }}
          placeholder={t("Please enter the data to be checked")}
          inputRef={input.inputRef}
          helperText={input.heldLength > 0 ? megabytes((input.inputRef.current?.value.length ?? 0) + input.heldLength) : undefined}
          slotProps={{
            input: { inputComponent: "textarea" },
            htmlInput: {
              rows: 4,
              style: { height: "auto", resize: "none" },
              onPaste: input.onPaste,
              onInput: input.onInput,
            },
          }}
        />
        <Box sx={{ display: "flex", justifyContent: "flex-end", marginTop: "5px" }}>
          <NextButton busy={busy} onClick={next} />
        </Box>
      </Box>
      <div>
        {t("输入框支持下面几种格式")}
        {"："}
        <ul>
          {formats.map(({ key, example }) => (
            <li key={example}>
              {t(key)}
              {"："}
              <i>{example}</i>
            </li>
          ))}
        </ul>
      </div>
      <Snackbar
        open={toast.open}
        autoHideDuration={6000}
        onClose={closeToast}
        anchorOrigin={{ vertical: "bottom", horizontal: "left" }}
      >
        <Alert onClose={closeToast} severity="error" variant="filled" elevation={6} sx={{ width: "100%" }}>
          {toast.text}
        </Alert>
      </Snackbar>
    </Box>
  );
}
