// Test help for drags: a layout for the sortable list, for jsdom.
import { vi } from "vitest";

export const itemHeight = 40;

// jsdom lays nothing out: give each item of the list the box it would have in
// a vertical column, by its place in the document, and the floating copy the
// box its fixed position and its translation give it, so that the drag's
// measurements and collisions work as in the window.
function box(top: number, left: number, height: number): DOMRect {
  return { x: left, y: top, top, left, width: 500, height, right: left + 500, bottom: top + height, toJSON: () => ({}) } as DOMRect;
}

function translation(element: HTMLElement): [number, number] {
  const match = /translate3d\((-?[\d.]+)px, (-?[\d.]+)px/.exec(element.style.transform);
  return match ? [Number(match[1]), Number(match[2])] : [0, 0];
}

export function layOutItemsVertically() {
  vi.spyOn(Element.prototype, "getBoundingClientRect").mockImplementation(function (this: Element) {
    const element = this as HTMLElement;
    const floating = element.closest<HTMLElement>('[style*="position: fixed"]');
    if (floating) {
      const [x, y] = translation(floating);
      return box(parseFloat(floating.style.top) + y, parseFloat(floating.style.left) + x, itemHeight - 10);
    }
    const at = [...document.querySelectorAll(".SortableList > .SortableItem")].indexOf(element);
    return at < 0 ? box(0, 0, 0) : box(at * itemHeight, 0, itemHeight - 10);
  });
}

