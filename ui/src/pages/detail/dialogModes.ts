// The modes of the detail dialog and their titles. There is no mode 3.
import type { TranslationKey } from "../../i18n";

export type DialogMod = 1 | 2 | 4 | 5;

export const dialogTitles: Record<DialogMod, TranslationKey> = {
  1: "您所选择的m3u信息",
  2: "原始数据",
  4: "排序(数据较多时,可能影响排序列表性能,建议分批操作)",
  5: "更改分组",
};
