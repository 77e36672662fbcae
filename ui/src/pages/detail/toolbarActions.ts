// The toolbar's first row as data: what each item is called, when it is
// shown (items are shown or hidden, never disabled) and what it does. The
// toolbar draws the items whose predicate holds, in this order.
import AutorenewIcon from "@mui/icons-material/Autorenew";
import CheckCircleIcon from "@mui/icons-material/CheckCircle";
import DeleteIcon from "@mui/icons-material/Delete";
import ErrorOutlineIcon from "@mui/icons-material/ErrorOutlineOutlined";
import FindInPageIcon from "@mui/icons-material/FindInPage";
import HelpOutlineIcon from "@mui/icons-material/HelpOutlineOutlined";
import OutputIcon from "@mui/icons-material/Output";
import PauseIcon from "@mui/icons-material/Pause";
import PlayArrowIcon from "@mui/icons-material/PlayArrow";
import type SvgIcon from "@mui/material/SvgIcon";
import { ctx } from "../../bridge/ctx";
import type { TranslationKey } from "../../i18n";
import type { DialogMod } from "./dialogModes";

/** What the predicates look at: MainContext's check state and the page's selection. */
export interface ToolbarView {
  handleMod: number;
  checkUrlMod: number;
  selectedArr: readonly number[];
}

/** What the actions may change besides MainContext. */
export interface ToolbarEnv {
  selectedArr: readonly number[];
  setSelectedArr: (next: number[]) => void;
  openDialog: (mod: DialogMod) => void;
}

export interface ToolbarAction {
  kind: "action";
  name: TranslationKey;
  variant: "outlined" | "contained";
  color?: "error";
  icon: typeof SvgIcon;
  /** Every button but pause and resume sits in a wrapper with a 5 px right margin. */
  spaced: boolean;
  shownWhen: (view: ToolbarView) => boolean;
  perform: (env: ToolbarEnv) => Promise<void>;
}

/** The check progress: plain text, not a button. */
export interface ToolbarProgress {
  kind: "progress";
  name: "检查进度";
  shownWhen: (view: ToolbarView) => boolean;
}

export type ToolbarItem = ToolbarAction | ToolbarProgress;

const hasSelection = (view: ToolbarView) => view.selectedArr.length > 0;

export const toolbarItems: ToolbarItem[] = [
  {
    kind: "action",
    name: "原始数据",
    variant: "outlined",
    icon: FindInPageIcon,
    spaced: true,
    shownWhen: () => true,
    perform: async (env) => {
      await ctx.changeDialogBodyData();
      env.openDialog(2);
    },
  },
  { kind: "progress", name: "检查进度", shownWhen: (view) => view.handleMod === 1 },
  {
    kind: "action",
    name: "开始检查",
    variant: "outlined",
    icon: HelpOutlineIcon,
    spaced: true,
    shownWhen: (view) => view.handleMod === 0,
    perform: async () => {
      await ctx.onCheckTheseLinkIsAvailable();
    },
  },
  {
    kind: "action",
    name: "暂停检查",
    variant: "outlined",
    icon: PauseIcon,
    spaced: false,
    shownWhen: (view) => view.checkUrlMod === 1,
    perform: async () => {
      await ctx.pauseCheckUrlData();
    },
  },
  {
    kind: "action",
    name: "恢复检查",
    variant: "outlined",
    icon: PlayArrowIcon,
    spaced: false,
    shownWhen: (view) => view.checkUrlMod === 2,
    perform: async () => {
      await ctx.resumeCheckUrlData();
    },
  },
  {
    kind: "action",
    name: "有效链接",
    variant: "contained",
    icon: CheckCircleIcon,
    spaced: true,
    shownWhen: (view) => view.handleMod === 2,
    perform: async (env) => env.setSelectedArr(await ctx.getAvailableOrNotAvailableIndex(1)),
  },
  {
    kind: "action",
    name: "无效链接",
    variant: "outlined",
    icon: ErrorOutlineIcon,
    spaced: true,
    shownWhen: (view) => view.handleMod === 2,
    perform: async (env) => env.setSelectedArr(await ctx.getAvailableOrNotAvailableIndex(2)),
  },
  {
    kind: "action",
    name: "删除选中",
    variant: "outlined",
    color: "error",
    icon: DeleteIcon,
    spaced: true,
    shownWhen: hasSelection,
    perform: async (env) => {
      await ctx.deleteShowM3uRows([...env.selectedArr]);
      env.setSelectedArr([]);
    },
  },
  {
    kind: "action",
    name: "更换选中分组",
    variant: "outlined",
    icon: AutorenewIcon,
    spaced: true,
    shownWhen: hasSelection,
    perform: async (env) => env.openDialog(5),
  },
  {
    kind: "action",
    name: "导出(下一步)",
    variant: "contained",
    icon: OutputIcon,
    spaced: true,
    shownWhen: (view) => view.handleMod === 2 || hasSelection(view),
    perform: async (env) => {
      await ctx.onExportValidM3uData();
      env.openDialog(4);
    },
  },
];

/** The items row 1 shows in this state, in order. */
export function shownItems(view: ToolbarView): ToolbarItem[] {
  return toolbarItems.filter((item) => item.shownWhen(view));
}
