// The keyword chips of the filter form. Chips are exact texts: case and
// blanks count, and a text of blanks is a chip like any other.

export interface KeywordInput {
  typed: string;
  chips: string[];
}

/** The "关键词" button: an empty field does nothing; otherwise the text becomes a chip unless it is one, and the field empties. */
export function addKeyword(input: KeywordInput): KeywordInput {
  if (input.typed === "") return input;
  const chips = input.chips.includes(input.typed) ? input.chips : [...input.chips, input.typed];
  return { typed: "", chips };
}

/** A chip's delete icon takes out the chip at that position. */
export function removeChip(chips: readonly string[], position: number): string[] {
  return chips.filter((_, at) => at !== position);
}
