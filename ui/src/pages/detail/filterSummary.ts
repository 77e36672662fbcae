// The sentence under the filter form that says what the next Search will
// apply. It is built as a list of parts so that the chips can be drawn as
// chips; keys pass through translation, plain parts are shown as they are.

export type SummaryPart =
  | { kind: "key"; key: "频道名称包含" | "或" | "且" | "只显示分组为" | "的数据" | "需要点击【搜索】按钮进行筛选" }
  | { kind: "plain"; text: string }
  | { kind: "chip"; keyword: string; position: number };

/** The summary of the chips and the chosen groups; the chosen resolution classes are not mentioned. */
export function filterSummary(chips: readonly string[], chosenGroups: readonly string[]): SummaryPart[] {
  const parts: SummaryPart[] = [];
  if (chips.length > 0) parts.push({ kind: "key", key: "频道名称包含" }, { kind: "plain", text: ":" });
  chips.forEach((keyword, position) => {
    parts.push({ kind: "chip", keyword, position });
    if (position < chips.length - 1) parts.push({ kind: "key", key: "或" });
  });
  if (chips.length > 0 && chosenGroups.length > 0) parts.push({ kind: "key", key: "且" });
  if (chosenGroups.length > 0) {
    parts.push({ kind: "key", key: "只显示分组为" }, { kind: "plain", text: "[" + chosenGroups.join(",") + "]" }, { kind: "key", key: "的数据" });
  }
  if (chips.length > 0 || chosenGroups.length > 0) {
    parts.push({ kind: "plain", text: "," }, { kind: "key", key: "需要点击【搜索】按钮进行筛选" });
  }
  return parts;
}
