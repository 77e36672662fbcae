// The object the host injects into every page it serves (see
// docs/message-channel.md). Everything the page asks of the host or of the
// window's MainContext goes through `invoke`; the host pushes patches, events
// and window lists to the listeners registered with `on`.

export type PushKind = "patch" | "event" | "windows";

export interface Channel {
  invoke(command: string, args?: object): Promise<unknown>;
  on(kind: PushKind, listener: (data: unknown) => void): () => void;
}

declare global {
  interface Window {
    streamsift?: Channel;
  }
}

/** A channel that refuses every call, for a page opened outside the host (a plain browser). */
const absentChannel: Channel = {
  invoke: (command) => Promise.reject(new Error("command " + command + " not found")),
  on: () => () => {},
};

let override: Channel | null = null;

/** The window's channel: the host's, or the one a test installed. */
export function channel(): Channel {
  return override ?? window.streamsift ?? absentChannel;
}

/** Replaces the channel; tests install their fake here and pass null to undo it. */
export function setChannel(replacement: Channel | null): void {
  override = replacement;
}
