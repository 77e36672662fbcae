// The title strip of the undecorated windows: a drag region across the top
// with minimise, maximise and close buttons at its right end.
import { mdiClose, mdiWindowMaximize, mdiWindowMinimize } from "@mdi/js";
import { useRef } from "react";
import type { MouseEvent } from "react";
import { host } from "../bridge/host";
import { useCtx } from "../bridge/mainContext";

const buttons = [
  { id: "titlebar-minimize", glyph: mdiWindowMinimize, alt: "minimize", action: host.windowMinimize },
  { id: "titlebar-maximize", glyph: mdiWindowMaximize, alt: "maximize", action: host.windowToggleMaximize },
  { id: "titlebar-close", glyph: mdiClose, alt: "close", action: host.windowClose },
];

function onButton(event: MouseEvent<HTMLElement>): boolean {
  return (event.target as Element).closest(".titlebar-button") !== null;
}

function report(promise: Promise<unknown>): void {
  promise.catch((error) => console.error(error));
}

export function TitleBar() {
  const nowMod = useCtx("nowMod");
  // A button acts when the left button is released over the button it was
  // pressed on. The web view does not always turn that pair into a click:
  // while a video plays in the page (the player window) the click was seen
  // to be dropped, and the window could not be closed.
  const pressed = useRef<string | null>(null);

  const startDrag = (event: MouseEvent<HTMLDivElement>) => {
    // The second press of a double click is left to the double-click handler.
    if (event.button !== 0 || event.detail > 1 || onButton(event)) return;
    report(host.windowStartDrag(event.button + 1, event.screenX, event.screenY));
  };
  const toggleMaximize = (event: MouseEvent<HTMLDivElement>) => {
    if (!onButton(event)) report(host.windowToggleMaximize());
  };

  return (
    <div
      className="titlebar"
      data-testid="titlebar"
      style={{ display: nowMod === 1 ? "flex" : "none" }}
      onMouseDown={startDrag}
      onDoubleClick={toggleMaximize}
    >
      {buttons.map(({ id, glyph, alt, action }) => (
        <div
          key={id}
          id={id}
          className="titlebar-button"
          role="button"
          onMouseDown={(event) => {
            pressed.current = event.button === 0 ? id : null;
          }}
          onMouseUp={(event) => {
            const wasPressed = pressed.current === id;
            pressed.current = null;
            if (event.button === 0 && wasPressed) report(action());
          }}
        >
          <svg viewBox="0 0 24 24" width="20" height="20" role="img" aria-label={alt}>
            <path d={glyph} />
          </svg>
        </div>
      ))}
    </div>
  );
}
