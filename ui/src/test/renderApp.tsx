// Renders the whole interface at an address against a fake channel.
import { render } from "@testing-library/react";
import { MemoryRouter, useLocation } from "react-router-dom";
import { App } from "../App";
import { setChannel } from "../bridge/channel";
import { connectStore } from "../bridge/mainContext";
import type { MainContextStore } from "../bridge/store";
import type { PublishedState } from "../bridge/types";
import { initialState } from "../bridge/store";
import { FakeChannel } from "./fakeChannel";

let shownPath = "";

/** Records the router's address for currentPath(); rendered beside the page. */
export function PathProbe() {
  shownPath = useLocation().pathname;
  return null;
}

/** The address the router shows now. */
export function currentPath(): string {
  return shownPath;
}

/** A fake channel whose snapshot holds the initial state changed by `fields`, at version 1. */
export function fakeWithState(fields: Partial<PublishedState> = {}): FakeChannel {
  const fake = new FakeChannel();
  const { showM3uBody, ...rest } = { ...initialState(), ...fields };
  fake.handle("ctx.snapshot", () => ({ version: 1, fields: rest, showM3uBody: { replace: showM3uBody } }));
  // Operations that answer lists answer empty ones, as the core does with nothing loaded.
  fake.handle("ctx.getVideoResolutionList", () => []);
  fake.handle("ctx.getAvailableOrNotAvailableIndex", () => []);
  return fake;
}

export interface Rendered {
  fake: FakeChannel;
  store: MainContextStore;
}

export async function renderApp(path: string, fake = fakeWithState()): Promise<Rendered> {
  setChannel(fake);
  const store = connectStore();
  await store.resync();
  render(
    <MemoryRouter initialEntries={[path]}>
      <App store={store} />
      <PathProbe />
    </MemoryRouter>,
  );
  return { fake, store };
}
