// A text area lays out every character it holds: in this web view a 20 MB
// playlist takes some 17 seconds, during which the window is frozen. So a
// large paste is split: the field shows only its first lines and the rest is
// held beside the field, unseen. The text of the field is always the shown
// part followed by the held part, so edits of the shown part are edits of the
// whole text.

/** Texts of at least this many characters are split. */
export const largeTextLimit = 256 * 1024;
/** About how many characters of a split text the field shows. */
export const previewLength = 32 * 1024;

export interface FieldText {
  shown: string;
  held: string;
}

/** Splits a text for the field: whole when small, otherwise at the last line break of the preview. */
export function splitForField(text: string): FieldText {
  if (text.length < largeTextLimit) return { shown: text, held: "" };
  let cut = text.lastIndexOf("\n", previewLength - 1) + 1;
  if (cut === 0) {
    cut = previewLength;
    // Never cut between the two halves of a surrogate pair.
    const code = text.charCodeAt(cut - 1);
    if (code >= 0xd800 && code <= 0xdbff) cut -= 1;
  }
  return { shown: text.slice(0, cut), held: text.slice(cut) };
}

/** The field after `pasted` replaced the shown part's selection from `start` to `end`. */
export function pasteInto(current: FieldText, start: number, end: number, pasted: string): FieldText {
  return splitForField(current.shown.slice(0, start) + pasted + current.shown.slice(end) + current.held);
}

/** After the user edited the shown part: emptying it empties the whole field. */
export function afterEdit(current: FieldText, shown: string): FieldText {
  return { shown, held: shown === "" ? "" : current.held };
}
