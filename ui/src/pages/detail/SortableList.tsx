// The drag-sortable list of the export. Items move only by their handle:
// with the pointer (the drag starts on press) or from the keyboard (Space or
// Enter picks up and drops, the arrows move, Escape cancels).
import {
  closestCenter,
  DndContext,
  DragOverlay,
  KeyboardSensor,
  PointerSensor,
  useSensor,
  useSensors,
  type CollisionDetection,
  type DragEndEvent,
  type DragStartEvent,
} from "@dnd-kit/core";
import { SortableContext, sortableKeyboardCoordinates, useSortable, verticalListSortingStrategy } from "@dnd-kit/sortable";
import { CSS } from "@dnd-kit/utilities";
import { useState, type HTMLAttributes } from "react";
import type { M3uRow } from "../../bridge/types";
import { reorderedAfterDrop } from "./reorder";
import "./SortableList.css";

export type SortableEntry = Pick<M3uRow, "index" | "name">;

export interface SortableListProps<T extends SortableEntry> {
  items: T[];
  onChange: (items: T[]) => void;
}

const idOf = (item: SortableEntry) => String(item.index);

/**
 * The item a drag is over: the one nearest the dragged copy, but for the
 * pointer only while it is within the list's items. A drop outside the list
 * then lands on no item and leaves the order as it was.
 */
const closestCenterWithinList: CollisionDetection = (args) => {
  const pointer = args.pointerCoordinates;
  if (pointer) {
    const rects = [...args.droppableRects.values()];
    const within =
      pointer.x >= Math.min(...rects.map((rect) => rect.left)) &&
      pointer.x <= Math.max(...rects.map((rect) => rect.right)) &&
      pointer.y >= Math.min(...rects.map((rect) => rect.top)) &&
      pointer.y <= Math.max(...rects.map((rect) => rect.bottom));
    if (!within) return [];
  }
  return closestCenter(args);
};

/** Six dots in two columns of three. */
function GripIcon() {
  return (
    <svg viewBox="0 0 20 20" width="12">
      {[4, 10, 16].flatMap((y) => [7, 13].map((x) => <circle key={x + "-" + y} cx={x} cy={y} r="2" />))}
    </svg>
  );
}

function DragHandle(props: HTMLAttributes<HTMLButtonElement> & { handleRef?: (element: HTMLElement | null) => void }) {
  const { handleRef, ...rest } = props;
  return (
    <button type="button" className="DragHandle" ref={handleRef} {...rest}>
      <GripIcon />
    </button>
  );
}

function SortableItem({ item }: { item: SortableEntry }) {
  const { attributes, listeners, setNodeRef, setActivatorNodeRef, transform, transition, isDragging } = useSortable({ id: idOf(item) });
  return (
    <li
      ref={setNodeRef}
      className="SortableItem"
      data-index={item.index}
      style={{ opacity: isDragging ? 0.4 : undefined, transform: CSS.Translate.toString(transform), transition }}
    >
      {item.name}
      <DragHandle handleRef={setActivatorNodeRef} aria-label={"drag " + item.name} {...attributes} {...listeners} />
    </li>
  );
}

export function SortableList<T extends SortableEntry>({ items, onChange }: SortableListProps<T>) {
  const sensors = useSensors(useSensor(PointerSensor), useSensor(KeyboardSensor, { coordinateGetter: sortableKeyboardCoordinates }));
  const [activeId, setActiveId] = useState<string | null>(null);
  // The order just dropped, shown until the new list comes back from MainContext,
  // so the dropped item does not jump back for the moment in between.
  const [dropped, setDropped] = useState<{ source: T[]; order: T[] } | null>(null);
  const shown = dropped && dropped.source === items ? dropped.order : items;
  const active = activeId === null ? undefined : shown.find((item) => idOf(item) === activeId);

  const onDragEnd = ({ active: dragged, over }: DragEndEvent) => {
    setActiveId(null);
    const order = reorderedAfterDrop(shown, idOf, String(dragged.id), over ? String(over.id) : null);
    if (!order) return;
    setDropped({ source: items, order });
    onChange(order);
  };

  return (
    <DndContext
      sensors={sensors}
      collisionDetection={closestCenterWithinList}
      onDragStart={({ active: dragged }: DragStartEvent) => setActiveId(String(dragged.id))}
      onDragEnd={onDragEnd}
      onDragCancel={() => setActiveId(null)}
    >
      <SortableContext items={shown.map(idOf)} strategy={verticalListSortingStrategy}>
        <ul className="SortableList" role="application">
          {shown.map((item) => (
            <SortableItem key={idOf(item)} item={item} />
          ))}
        </ul>
      </SortableContext>
      <DragOverlay>
        {active && (
          <div className="SortableItem">
            {active.name}
            <DragHandle />
          </div>
        )}
      </DragOverlay>
    </DndContext>
  );
}
