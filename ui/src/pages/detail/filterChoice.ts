// The group and resolution multi-selects. What the user chose is written
// into the `checked` flags of MainContext's lists, which is where the filter
// reads it; the toolbar keeps only the order of choosing.
import type { GroupEntry, ResolutionEntry } from "../../bridge/types";

/** The group list with `checked` set exactly on the chosen keys. */
export function groupsWithChoice(groups: readonly GroupEntry[], chosen: readonly string[]): GroupEntry[] {
  const picked = new Set(chosen);
  return groups.map((entry) => ({ ...entry, checked: picked.has(entry.key) }));
}

/** The resolution list with `checked` set exactly on the chosen class codes. */
export function resolutionsWithChoice(list: readonly ResolutionEntry[], chosen: readonly string[]): ResolutionEntry[] {
  const picked = new Set(chosen);
  return list.map((entry) => ({ ...entry, checked: picked.has(entry.value) }));
}

/**
 * The choice as the select and the summary show it: the chosen names, in the
 * order chosen, whose entries are ticked. Loading a playlist again rebuilds
 * the list with every flag clear, and a choice the next Search would not
 * apply must not be shown, so such a rebuild empties the shown choice.
 */
export function shownChoice(chosen: readonly string[], tickedNames: readonly string[]): string[] {
  const ticked = new Set(tickedNames);
  return chosen.filter((name) => ticked.has(name));
}
