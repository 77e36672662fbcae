// A stand-in for the host's channel in tests: records every call, answers
// from handlers the test sets, and pushes patches and events on demand.
import type { Channel, PushKind } from "../bridge/channel";

export interface Call {
  command: string;
  args: object | undefined;
}

type Handler = (args: any) => unknown;

export class FakeChannel implements Channel {
  readonly calls: Call[] = [];
  private readonly handlers = new Map<string, Handler>();
  private readonly listeners = new Map<PushKind, Set<(data: unknown) => void>>();

  /** Answers `command` with what `handler` returns; a thrown error rejects the call with its message. */
  handle(command: string, handler: Handler): this {
    this.handlers.set(command, handler);
    return this;
  }

  invoke(command: string, args?: object): Promise<unknown> {
    this.calls.push({ command, args });
    const handler = this.handlers.get(command);
    if (!handler) return Promise.resolve(null);
    try {
      return Promise.resolve(handler(args));
    } catch (error) {
      return Promise.reject(error);
    }
  }

  on(kind: PushKind, listener: (data: unknown) => void): () => void {
    let set = this.listeners.get(kind);
    if (!set) {
      set = new Set();
      this.listeners.set(kind, set);
    }
    set.add(listener);
    return () => set.delete(listener);
  }

  push(kind: PushKind, data: unknown): void {
    this.listeners.get(kind)?.forEach((listener) => listener(data));
  }

  callsOf(command: string): Call[] {
    return this.calls.filter((call) => call.command === command);
  }
}
