// The side menu's entries and the header state that follows the address.
import type { SvgIconComponent } from "@mui/icons-material";
import AdjustIcon from "@mui/icons-material/Adjust";
import CloudQueueIcon from "@mui/icons-material/CloudQueue";
import PublicIcon from "@mui/icons-material/Public";
import RemoveRedEyeIcon from "@mui/icons-material/RemoveRedEye";
import SettingsIcon from "@mui/icons-material/Settings";
import type { TranslationKey } from "../i18n";

export interface MenuEntry {
  name: TranslationKey;
  uri: string;
  icon: SvgIconComponent;
  showMod: readonly number[];
  showHeader: boolean;
}

export const menuEntries: readonly MenuEntry[] = [
  { name: "检测源", uri: "/check", icon: AdjustIcon, showMod: [0, 1], showHeader: true },
  { name: "公共订阅源", uri: "/public", icon: PublicIcon, showMod: [0, 1], showHeader: true },
  { name: "在线观看", uri: "/watch", icon: RemoveRedEyeIcon, showMod: [1], showHeader: true },
  { name: "定时检查任务", uri: "/task", icon: CloudQueueIcon, showMod: [0, 1], showHeader: true },
  { name: "系统设置", uri: "/settings", icon: SettingsIcon, showMod: [0, 1], showHeader: true },
];

/** The entries shown in a run mode, in table order. */
export function entriesForMode(nowMod: number): MenuEntry[] {
  return menuEntries.filter((entry) => entry.showMod.includes(nowMod));
}

/** What the page header shows: a side-menu entry, or nothing. */
export type HeaderState = MenuEntry | { showHeader: false };

export const initialHeaderState: HeaderState = menuEntries[0];

/**
 * The header state after the address changed to `path`. The detail page has no
 * header; a path equal to an entry's `uri` shows that entry; any other path
 * ("/" for one) keeps what was shown before.
 */
export function headerStateForPath(current: HeaderState, path: string): HeaderState {
  if (path === "/detail") return { showHeader: false };
  return menuEntries.find((entry) => entry.uri === path) ?? current;
}
