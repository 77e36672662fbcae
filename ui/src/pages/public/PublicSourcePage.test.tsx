import { act, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { initialState } from "../../bridge/store";
import { currentPath, fakeWithState, renderApp } from "../../test/renderApp";

const customLink = [
  { name: "mine", url: "http://127.0.0.1/mine.m3u" },
  { name: "bare" },
];

function fakeWithLinks() {
  return fakeWithState({ settings: { ...initialState().settings, customLink } }).handle("ctx.loadInput", ({ text }) => {
    if (text === "") throw new Error("未成功解析到数据，请检查输入");
    return null;
  });
}

async function choose(label: string) {
  await userEvent.click(screen.getByRole("combobox", { name: "Please select the source" }));
  await userEvent.click(screen.getByRole("option", { name: label }));
}

const next = () => screen.getByRole("button", { name: /Next Step/ });

const builtInThenCustom = ["🇨🇳 China", "🇯🇵 Japan", "🇰🇵 North Korea", "🇰🇷 South Korea", "mine", "bare"];

describe("PublicSourcePage", () => {
  it("offers the four countries and then the custom links", async () => {
    await renderApp("/public", fakeWithLinks());
    await userEvent.click(screen.getByRole("combobox", { name: "Please select the source" }));
    expect(screen.getAllByRole("option").map((option) => option.textContent)).toEqual(builtInThenCustom);
  });

  it("lists the stored custom links that arrive after the page opened", async () => {
    const { fake } = await renderApp("/public", fakeWithState());
    // The window's start-up publishes the stored settings after the first snapshot.
    act(() => fake.push("patch", { version: 2, fields: { settings: { ...initialState().settings, customLink } } }));
    await userEvent.click(screen.getByRole("combobox", { name: "Please select the source" }));
    expect(screen.getAllByRole("option").map((option) => option.textContent)).toEqual(builtInThenCustom);
  });

  it("loads the three Chinese region playlists together", async () => {
    const { fake } = await renderApp("/public", fakeWithLinks());
    await choose("🇨🇳 China");
    await userEvent.click(next());
    await waitFor(() => expect(currentPath()).toBe("/detail"));
    expect(fake.callsOf("ctx.loadInput")[0].args).toEqual({
      text: ["cn", "tw", "hk"].map((code) => "https://iptv-org.github.io/iptv/countries/" + code + ".m3u").join(","),
    });
  });

  it.each([{ label: null }, { label: "bare" }])("with $label chosen, Next stays on the page silently", async ({ label }) => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    const { fake } = await renderApp("/public", fakeWithLinks());
    if (label) await choose(label);
    await userEvent.click(next());
    await waitFor(() => expect(next()).toBeEnabled());
    expect(fake.callsOf("ctx.loadInput")[0].args).toEqual({ text: "" });
    expect(currentPath()).toBe("/public");
    expect(screen.queryByRole("alert")).toBeNull();
    expect(log).toHaveBeenCalled();
    log.mockRestore();
  });

  it("does not clear the loaded playlist when it opens", async () => {
    const { fake } = await renderApp("/public", fakeWithLinks());
    expect(fake.callsOf("ctx.clearDetailData")).toHaveLength(0);
  });
});
