// The arithmetic of a drop in the sortable list: the dragged item leaves its
// place and takes the place of the item it was dropped on; the items between
// move by one place.
import { arrayMove } from "@dnd-kit/sortable";

/** The new order, or null when the drop changes nothing (dropped on itself, outside the list, or on an unknown item). */
export function reorderedAfterDrop<T>(items: readonly T[], idOf: (item: T) => string, activeId: string, overId: string | null): T[] | null {
  if (overId === null || overId === activeId) return null;
  const from = items.findIndex((item) => idOf(item) === activeId);
  const to = items.findIndex((item) => idOf(item) === overId);
  if (from < 0 || to < 0) return null;
  return arrayMove([...items], from, to);
}
