// Which rows the channel table draws. Rows have a fixed height, so a row's
// position follows from its number and the drawn window follows from the
// scroll offset alone: the visible rows, ten more ahead in the direction of
// scrolling (so they are ready before they come into view) and one behind.

export const rowHeight = 80;
export const headerHeight = 48;
export const overscanAhead = 10;
export const overscanBehind = 1;

export type ScrollDirection = "forward" | "backward";

export interface ScrollPosition {
  top: number;
  direction: ScrollDirection;
}

export interface RowWindow {
  /** First drawn row position. */
  start: number;
  /** Last drawn row position; below `start` when nothing is drawn. */
  stop: number;
}

/** The scroll position after the body scrolled to `top`. */
export function scrolledTo(previous: ScrollPosition, top: number): ScrollPosition {
  if (top === previous.top) return previous;
  return { top, direction: top > previous.top ? "forward" : "backward" };
}

/** The row positions to draw for a body of `viewportHeight` px scrolled as given. */
export function rowWindow(scroll: ScrollPosition, viewportHeight: number, rowCount: number): RowWindow {
  if (rowCount === 0 || viewportHeight <= 0) return { start: 0, stop: -1 };
  const last = rowCount - 1;
  const firstVisible = Math.min(last, Math.floor(Math.max(0, scroll.top) / rowHeight));
  const lastVisible = Math.min(last, Math.max(firstVisible, Math.ceil((scroll.top + viewportHeight) / rowHeight) - 1));
  const before = scroll.direction === "forward" ? overscanBehind : overscanAhead;
  const after = scroll.direction === "forward" ? overscanAhead : overscanBehind;
  return { start: Math.max(0, firstVisible - before), stop: Math.min(last, lastVisible + after) };
}

/**
 * The scroll position the table keeps after its body scrolled to `top`: the
 * previous one while the drawn rows stay the same, so that scrolling within
 * the drawn rows redraws nothing. The kept offset is then at most a row off
 * the real one, which the overscan covers.
 */
export function keptScroll(previous: ScrollPosition, top: number, viewportHeight: number, rowCount: number): ScrollPosition {
  const next = scrolledTo(previous, top);
  const before = rowWindow(previous, viewportHeight, rowCount);
  const after = rowWindow(next, viewportHeight, rowCount);
  return before.start === after.start && before.stop === after.stop ? previous : next;
}
