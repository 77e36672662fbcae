// The fixed strip above the channel table: the check run's buttons and
// progress, selection by check result, deletion, the dialogs, and the filter
// form with its summary. Its own values (typed keyword, chips, choices,
// dialog mode) live while the detail page is shown.
import AddCircleOutlineIcon from "@mui/icons-material/AddCircleOutlineOutlined";
import SearchIcon from "@mui/icons-material/Search";
import { Button, Checkbox, Chip, FormControl, InputLabel, ListItemText, MenuItem, OutlinedInput, Select, TextField } from "@mui/material";
import { memo, useEffect, useId, useState, useSyncExternalStore, type Dispatch, type SetStateAction } from "react";
import { ctx } from "../../bridge/ctx";
import { useCtx, useMainContextStore } from "../../bridge/mainContext";
import { useTranslate, type TranslationKey } from "../../i18n";
import { DetailDialog } from "./DetailDialog";
import type { DialogMod } from "./dialogModes";
import { groupsWithChoice, resolutionsWithChoice, shownChoice } from "./filterChoice";
import { filterSummary } from "./filterSummary";
import { addKeyword, removeChip } from "./keywordChips";
import { shownItems, type ToolbarAction, type ToolbarEnv } from "./toolbarActions";

export interface CheckToolbarProps {
  selectedArr: number[];
  setSelectedArr: Dispatch<SetStateAction<number[]>>;
}

/** Five options of 40 px, 200 px wide. */
const menuProps = { slotProps: { paper: { style: { maxHeight: 200, width: 200 } } } };

function reportFailure(what: string) {
  return (error: unknown) => console.error(what + " failed", error);
}

function ActionButton({ action, env }: { action: ToolbarAction; env: ToolbarEnv }) {
  const translate = useTranslate();
  const Icon = action.icon;
  const button = (
    <Button
      size="small"
      variant={action.variant}
      color={action.color}
      startIcon={<Icon />}
      onClick={() => action.perform(env).catch(reportFailure(action.name))}
    >
      {translate(action.name)}
    </Button>
  );
  return action.spaced ? <span style={{ marginRight: 5 }}>{button}</span> : button;
}

interface MultiChoiceProps {
  label: TranslationKey;
  options: { value: string; text: string; checked: boolean }[];
  value: string[];
  onChange: (chosen: string[]) => void;
}

function MultiChoice({ label, options, value, onChange }: MultiChoiceProps) {
  const translate = useTranslate();
  const labelText = translate(label);
  const labelId = useId();
  return (
    <FormControl size="small" sx={{ width: 200, marginRight: "5px" }}>
      <InputLabel id={labelId}>{labelText}</InputLabel>
      <Select
        multiple
        labelId={labelId}
        value={value}
        label={labelText}
        input={<OutlinedInput label={labelText} />}
        renderValue={(chosen) => chosen.join(", ")}
        MenuProps={menuProps}
        onChange={(event) => onChange(event.target.value as string[])}
      >
        {options.map((option) => (
          <MenuItem key={option.value} value={option.value}>
            <Checkbox checked={option.checked} />
            <ListItemText primary={option.text} />
          </MenuItem>
        ))}
      </Select>
    </FormControl>
  );
}

/** The number of shown rows; a patch that only replaces rows leaves it, and its readers, alone. */
function useShownRowCount(): number {
  const store = useMainContextStore();
  return useSyncExternalStore(
    (listener) => store.subscribe("showM3uBody", listener),
    () => store.get("showM3uBody").length,
  );
}

/** The progress of a check run, the only part of the toolbar that a check run's patches change. */
function CheckProgress({ name }: { name: TranslationKey }) {
  const translate = useTranslate();
  const hasCheckedCount = useCtx("hasCheckedCount");
  const rowCount = useShownRowCount();
  return (
    <span data-testid="check-progress" style={{ marginRight: 5 }}>
      {translate(name) + "：" + hasCheckedCount + "/" + rowCount}
    </span>
  );
}

// Memoised: the page redraws for every check patch, and the toolbar's fields
// and buttons are the most costly part of it, yet a patch changes only the
// progress (drawn by CheckProgress on its own).
export const CheckToolbar = memo(function CheckToolbar({ selectedArr, setSelectedArr }: CheckToolbarProps) {
  const handleMod = useCtx("handleMod");
  const checkUrlMod = useCtx("checkUrlMod");
  const translate = useTranslate();
  const uGroups = useCtx("uGroups");
  const videoResolution = useCtx("videoResolution");

  const [keywords, setKeywords] = useState({ typed: "", chips: [] as string[] });
  const [chosenGroups, setChosenGroups] = useState<string[]>([]);
  const [chosenClasses, setChosenClasses] = useState<string[]>([]);
  const [dialogMod, setDialogMod] = useState<DialogMod>(1);
  const [dialogOpen, setDialogOpen] = useState(false);

  // The resolution choice starts empty each time the page opens.
  useEffect(() => {
    ctx
      .getVideoResolutionList()
      .then((list) => ctx.changeVideoResolution(list.map((entry) => ({ ...entry, checked: false }))))
      .catch(reportFailure("resetting the resolution filter"));
  }, []);

  const shownGroups = shownChoice(chosenGroups, uGroups.filter((entry) => entry.checked).map((entry) => entry.key));
  const shownClasses = shownChoice(chosenClasses, videoResolution.filter((entry) => entry.checked).map((entry) => entry.value));

  const env: ToolbarEnv = {
    selectedArr,
    setSelectedArr,
    openDialog: (mod) => {
      setDialogMod(mod);
      setDialogOpen(true);
    },
  };

  const chooseGroups = (chosen: string[]) => {
    setChosenGroups(chosen);
    ctx.setUGroups(groupsWithChoice(uGroups, chosen)).catch(reportFailure("choosing groups"));
  };
  const chooseClasses = (chosen: string[]) => {
    setChosenClasses(chosen);
    ctx.changeVideoResolution(resolutionsWithChoice(videoResolution, chosen)).catch(reportFailure("choosing resolutions"));
  };
  // A failed Search (no channel in the stored text) changes nothing on screen: the rows and the selection stay.
  const search = () =>
    ctx
      .filterM3u(keywords.chips)
      .then(() => setSelectedArr([]))
      .catch(reportFailure("search"));

  return (
    <div
      data-testid="check-toolbar"
      style={{ position: "fixed", left: 290, width: "calc(100% - 290px)", top: 30, zIndex: 999, padding: 8, boxSizing: "border-box", borderBottom: "1px solid #eee", boxShadow: "1px 1px 4px pink", background: "#fff" }}
    >
      <DetailDialog
        open={dialogOpen}
        onClose={() => setDialogOpen(false)}
        mod={dialogMod}
        setDialogMod={setDialogMod}
        selectedArr={selectedArr}
        clearSelectedArrFunc={() => setSelectedArr([])}
      />
      <div style={{ display: "flex", alignItems: "center", flexWrap: "wrap", marginBottom: 10 }}>
        {shownItems({ handleMod, checkUrlMod, selectedArr }).map((item) =>
          item.kind === "progress" ? (
            <CheckProgress key={item.name} name={item.name} />
          ) : (
            <ActionButton key={item.name} action={item} env={env} />
          ),
        )}
      </div>
      <div style={{ display: "flex", alignItems: "flex-end", flexWrap: "wrap", marginBottom: 5 }}>
        <TextField
          variant="standard"
          label={translate("多关键词搜索")}
          value={keywords.typed}
          onChange={(event) => setKeywords({ ...keywords, typed: event.target.value })}
          sx={{ width: 120, marginRight: "5px" }}
        />
        <Button size="small" variant="outlined" startIcon={<AddCircleOutlineIcon />} onClick={() => setKeywords(addKeyword(keywords))} sx={{ marginRight: "5px" }}>
          {translate("关键词")}
        </Button>
        <MultiChoice
          label="过滤分组"
          options={uGroups.map((entry) => ({ value: entry.key, text: entry.key, checked: entry.checked }))}
          value={shownGroups}
          onChange={chooseGroups}
        />
        {handleMod === 2 && (
          <MultiChoice
            label="过滤视频清晰度"
            options={videoResolution.map((entry) => ({ value: entry.value, text: entry.name, checked: entry.checked }))}
            value={shownClasses}
            onChange={chooseClasses}
          />
        )}
        <Button size="small" variant="contained" color="success" startIcon={<SearchIcon />} onClick={search}>
          {translate("搜索")}
        </Button>
      </div>
      <div data-testid="filter-summary" style={{ fontSize: 12, paddingRight: 20 }}>
        {filterSummary(keywords.chips, shownGroups).map((part, at) => {
          if (part.kind === "key") return <span key={at}>{translate(part.key)}</span>;
          if (part.kind === "plain") return <span key={at}>{part.text}</span>;
          return (
            <span key={at} style={{ display: "inline-block", margin: 4, listStyle: "none" }}>
              <Chip size="small" label={part.keyword} onDelete={() => setKeywords({ ...keywords, chips: removeChip(keywords.chips, part.position) })} />
            </span>
          );
        })}
      </div>
    </div>
  );
});
