// The page's selection rules. `selectedArr` lists the selected rows by their
// `index`, in the order they were added; the rows' own `checked` flags, kept
// by MainContext, are changed by the same actions so both name the same rows.
import type { M3uRow } from "../../bridge/types";

export type HeaderCheckState = "checked" | "indeterminate" | "clear";

/** The header checkbox: ticked when every shown row is selected, half-ticked when some are. */
export function headerCheckState(selectedArr: readonly number[], rowCount: number): HeaderCheckState {
  if (selectedArr.length === 0) return "clear";
  return selectedArr.length === rowCount ? "checked" : "indeterminate";
}

export interface SelectAllStep {
  /** The argument of `onSelectedOrNotAll`: 1 sets every row's flag, 0 clears them. */
  value: 1 | 0;
  selectedArr: number[];
}

/**
 * The header checkbox's press: with nothing selected it selects every shown
 * row; otherwise, also when only some rows are selected, it clears them all.
 */
export function selectAllStep(selectedArr: readonly number[], rows: readonly M3uRow[]): SelectAllStep {
  if (selectedArr.length === 0) return { value: 1, selectedArr: rows.map((row) => row.index) };
  return { value: 0, selectedArr: [] };
}

/** A row checkbox's press: the index goes to the end of the selection, or out of it when it was there. */
export function toggledSelection(selectedArr: readonly number[], index: number): number[] {
  return selectedArr.includes(index) ? selectedArr.filter((entry) => entry !== index) : [...selectedArr, index];
}
