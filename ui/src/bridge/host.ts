// Typed calls of the host's own commands and native services.
import { channel } from "./channel";
import type { BroadcastEvent, OpenWindowOptions, SaveDialogOptions } from "./types";

function call<T>(command: string, args?: object): Promise<T> {
  return channel().invoke(command, args) as Promise<T>;
}

export const host = {
  nowMod: () => call<number>("now_mod"),
  nowSystem: () => call<number>("now_system"),
  osType: () => call<string>("os_type"),
  downloadsDir: () => call<string>("downloads_dir"),
  saveDialog: (options: SaveDialogOptions) => call<string | null>("save_dialog", options),
  writeTextFile: (path: string, text: string) => call<null>("write_text_file", { path, text }),
  windowMinimize: () => call<null>("window_minimize"),
  windowToggleMaximize: () => call<null>("window_toggle_maximize"),
  windowClose: () => call<null>("window_close"),
  windowSetFullscreen: (fullscreen: boolean) => call<null>("window_set_fullscreen", { fullscreen }),
  /**
   * Starts moving the window. `button` is the windowing system's number of the
   * pressed button (1 for the primary one, where the DOM says 0); x and y are
   * the press's screen coordinates.
   */
  windowStartDrag: (button: number, x: number, y: number) => call<null>("window_start_drag", { button, x, y }),
  /** Fails, naming the label, when a window with that label is already open. */
  openWindow: (options: OpenWindowOptions) => call<null>("open_window", options),
  isWindowOpen: (label: string) => call<boolean>("is_window_open", { label }),
  broadcastEvent: (name: string, payload: unknown) => call<null>("broadcast_event", { name, payload }),
};

/** Listens to the events any window broadcasts; gives the function that stops listening. */
export function onHostEvent(listener: (event: BroadcastEvent) => void): () => void {
  return channel().on("event", (data) => listener(data as BroadcastEvent));
}

/** Listens to the labels of the open windows, sent after each open and close. */
export function onWindowsChanged(listener: (labels: string[]) => void): () => void {
  return channel().on("windows", (data) => listener(data as string[]));
}
