import { act, fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { SortableList, type SortableEntry } from "./SortableList";
import { itemHeight, layOutItemsVertically } from "./testing/layOutSortableList";

const five: SortableEntry[] = [1, 2, 3, 4, 5].map((index) => ({ index, name: "Channel " + index }));

function renderList(items = five) {
  const onChange = vi.fn();
  const rendered = render(<SortableList items={items} onChange={onChange} />);
  return { onChange, ...rendered };
}

const names = () => [...document.querySelectorAll(".SortableList > .SortableItem")].map((item) => item.firstChild!.textContent);
const orderOf = (onChange: ReturnType<typeof vi.fn>) => (onChange.mock.calls.at(-1)![0] as SortableEntry[]).map((item) => item.index);

beforeEach(layOutItemsVertically);
afterEach(() => vi.restoreAllMocks());

describe("SortableList", () => {
  it("draws the list, its items and their six-dot handles", () => {
    renderList();
    const list = screen.getByRole("application");
    expect(list).toHaveClass("SortableList");
    expect(names()).toEqual(five.map((item) => item.name));
    const handle = screen.getByRole("button", { name: "drag Channel 1" });
    expect(handle).toHaveClass("DragHandle");
    const dots = [...handle.querySelectorAll("circle")].map((dot) => [dot.getAttribute("cx"), dot.getAttribute("cy"), dot.getAttribute("r")].join(","));
    expect(dots.sort()).toEqual(["13,10,2", "13,16,2", "13,4,2", "7,10,2", "7,16,2", "7,4,2"]);
    expect(handle.querySelector("svg")).toHaveAttribute("viewBox", "0 0 20 20");
  });

  it("moves the third of five onto the first from the keyboard", async () => {
    const { onChange } = renderList();
    screen.getByRole("button", { name: "drag Channel 3" }).focus();
    await userEvent.keyboard(" ");
    await userEvent.keyboard("{ArrowUp}");
    await userEvent.keyboard("{ArrowUp}");
    await userEvent.keyboard(" ");
    expect(orderOf(onChange)).toEqual([3, 1, 2, 4, 5]);
    expect(names()).toEqual(["Channel 3", "Channel 1", "Channel 2", "Channel 4", "Channel 5"]);
  });

  it("moves the first onto the third with Enter and the arrows", async () => {
    const { onChange } = renderList();
    screen.getByRole("button", { name: "drag Channel 1" }).focus();
    await userEvent.keyboard("{Enter}");
    await userEvent.keyboard("{ArrowDown}");
    await userEvent.keyboard("{ArrowDown}");
    await userEvent.keyboard("{Enter}");
    expect(orderOf(onChange)).toEqual([2, 3, 1, 4, 5]);
  });

  it("keeps the order when the keyboard drag is cancelled with Escape", async () => {
    const { onChange } = renderList();
    screen.getByRole("button", { name: "drag Channel 3" }).focus();
    await userEvent.keyboard(" ");
    await userEvent.keyboard("{ArrowUp}");
    await userEvent.keyboard("{Escape}");
    expect(onChange).not.toHaveBeenCalled();
    expect(names()).toEqual(five.map((item) => item.name));
  });

  it("keeps the order when an item is dropped on itself", async () => {
    const { onChange } = renderList();
    screen.getByRole("button", { name: "drag Channel 2" }).focus();
    await userEvent.keyboard(" ");
    await userEvent.keyboard(" ");
    expect(onChange).not.toHaveBeenCalled();
  });

  it("drags with the pointer from the handle, showing the item faded and a copy above the list", () => {
    const { onChange } = renderList();
    const handle = screen.getByRole("button", { name: "drag Channel 4" });
    act(() => {
      fireEvent.pointerDown(handle, { isPrimary: true, button: 0, clientX: 250, clientY: 3 * itemHeight + 15 });
    });
    act(() => {
      fireEvent.pointerMove(document, { isPrimary: true, clientX: 250, clientY: 12 });
    });
    const dragged = document.querySelector<HTMLElement>('.SortableList > .SortableItem[data-index="4"]')!;
    expect(dragged.style.opacity).toBe("0.4");
    expect([...document.querySelectorAll(".SortableItem")].filter((item) => item.textContent === "Channel 4")).toHaveLength(2);
    act(() => {
      fireEvent.pointerUp(document, { isPrimary: true, clientX: 250, clientY: 12 });
    });
    expect(orderOf(onChange)).toEqual([4, 1, 2, 3, 5]);
  });

  it.each([
    ["below the list", 250, 5 * itemHeight + 200],
    ["above the list", 250, -100],
    ["beside the list", 900, 2 * itemHeight + 15],
  ])("keeps the order when an item is dropped %s", (_, clientX, clientY) => {
    const { onChange } = renderList();
    const handle = screen.getByRole("button", { name: "drag Channel 2" });
    act(() => {
      fireEvent.pointerDown(handle, { isPrimary: true, button: 0, clientX: 250, clientY: itemHeight + 15 });
    });
    act(() => {
      fireEvent.pointerMove(document, { isPrimary: true, clientX, clientY });
    });
    act(() => {
      fireEvent.pointerUp(document, { isPrimary: true, clientX, clientY });
    });
    expect(onChange).not.toHaveBeenCalled();
    expect(names()).toEqual(five.map((item) => item.name));
  });

  it("does not start a drag from the item's name", () => {
    const { onChange } = renderList();
    const name = screen.getByText("Channel 4");
    act(() => {
      fireEvent.pointerDown(name, { isPrimary: true, button: 0, clientX: 10, clientY: 3 * itemHeight + 15 });
      fireEvent.pointerMove(document, { isPrimary: true, clientX: 10, clientY: 12 });
      fireEvent.pointerUp(document, { isPrimary: true, clientX: 10, clientY: 12 });
    });
    expect(onChange).not.toHaveBeenCalled();
  });

  it("shows the list as MainContext sends it back after a drop", async () => {
    const { onChange, rerender } = renderList();
    screen.getByRole("button", { name: "drag Channel 3" }).focus();
    await userEvent.keyboard(" ");
    await userEvent.keyboard("{ArrowUp}");
    await userEvent.keyboard(" ");
    expect(orderOf(onChange)).toEqual([1, 3, 2, 4, 5]);
    rerender(<SortableList items={[five[4], five[0]]} onChange={onChange} />);
    expect(names()).toEqual(["Channel 5", "Channel 1"]);
  });
});
