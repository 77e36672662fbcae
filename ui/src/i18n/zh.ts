// The Chinese table: the screens are written in Chinese, so only the one key
// written in English needs an entry; every other key shows itself.
export const zh = {
  "Please enter the data to be checked": "请输入要检查的数据",
} as const;
