import { act, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import type { Settings } from "../../bridge/types";
import { initialState } from "../../bridge/store";
import { fakeWithState, renderApp } from "../../test/renderApp";

const stored: Settings = {
  httpRequestTimeout: 5000,
  customLink: [{ name: "mine", url: "http://127.0.0.1/mine.m3u" }],
  concurrent: 3,
  language: "en",
  privateHost: "http://127.0.0.1:8089",
  playerSource: "application/x-mpegURL",
};

async function openSettings(settings: Settings = stored, nowMod = 1) {
  const fake = fakeWithState({ settings, nowMod });
  fake.handle("ctx.onChangeSettings", ({ settings: record }) => JSON.stringify(record));
  return renderApp("/settings", fake);
}

const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
const links = () => Array.from(screen.getByTestId("custom-links").children).map((line) => line.textContent);

describe("SettingsPage", () => {
  it("fills every field from the live record", async () => {
    await openSettings();
    expect(field("Check concurrency").value).toBe("3");
    expect(field("Check timeout (milliseconds)").value).toBe("5000");
    expect(field("Background check server domain,Example：http://127.0.0.1:8089").value).toBe("http://127.0.0.1:8089");
    expect(screen.getByRole("combobox", { name: "Language" })).toHaveTextContent("English");
    expect(screen.getByRole("combobox", { name: "Player platform" })).toHaveTextContent("mac");
    expect(links()).toEqual(["- mine - http://127.0.0.1/mine.m3u"]);
  });

  it("hides the private server field before the run mode is 1", async () => {
    await openSettings(stored, 0);
    expect(screen.queryByText(/Background check server domain/)).toBeNull();
  });

  it.each([
    { typed: "{Backspace}", shown: "1" },
    { typed: "0", shown: "1" },
    { typed: "-4", shown: "1" },
    { typed: "abc", shown: "1" },
    { typed: "12abc", shown: "12" },
  ])("the concurrency field, its text replaced by $typed (pasted), shows $shown", async ({ typed, shown }) => {
    await openSettings();
    const input = field("Check concurrency");
    await userEvent.tripleClick(input);
    if (typed.startsWith("{")) await userEvent.keyboard(typed);
    else await userEvent.paste(typed);
    expect(input.value).toBe(shown);
  });

  it("appends a digit typed after the concurrency", async () => {
    await openSettings();
    const input = field("Check concurrency");
    await userEvent.type(input, "2x");
    expect(input.value).toBe("32");
  });

  it("drops letters typed after the timeout's number", async () => {
    await openSettings();
    const input = field("Check timeout (milliseconds)");
    await userEvent.type(input, "x");
    expect(input.value).toBe("5000");
    await userEvent.clear(input);
    expect(input.value).toBe("");
    await userEvent.type(input, "7a5");
    expect(input.value).toBe("75");
  });

  it("adds the dialog's lines after the existing links and keeps the dialog's text", async () => {
    await openSettings();
    await userEvent.click(screen.getByRole("button", { name: "New" }));
    const dialog = within(screen.getByRole("dialog"));
    await userEvent.type(dialog.getByLabelText("Custom network source"), "star movies,https://example.com/a.m3u{Enter}star plus,https://example.com/b.m3u");
    await userEvent.click(dialog.getByRole("button", { name: "Save" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(links()).toEqual([
      "- mine - http://127.0.0.1/mine.m3u",
      "- star movies - https://example.com/a.m3u",
      "- star plus - https://example.com/b.m3u",
    ]);
    await userEvent.click(screen.getByRole("button", { name: "New" }));
    expect((within(screen.getByRole("dialog")).getByLabelText("Custom network source") as HTMLTextAreaElement).value).toBe(
      "star movies,https://example.com/a.m3u\nstar plus,https://example.com/b.m3u",
    );
  });

  it("removes a link from the working list only", async () => {
    const { store } = await openSettings();
    await userEvent.click(screen.getByRole("button", { name: "Remove" }));
    expect(links()).toEqual([]);
    expect(store.get("settings").customLink).toHaveLength(1);
  });

  it("saves the record, stores the answer, switches the language and reports success in it", async () => {
    const { fake, store } = await openSettings();
    const { startWindow } = await import("../../startUp");
    startWindow(store, window.localStorage);
    fake.handle("ctx.changeLanguage", ({ code }) => {
      setTimeout(() => store.receive({ version: 2, fields: { language: code } }));
      return null;
    });
    await userEvent.click(screen.getByRole("combobox", { name: "Language" }));
    await userEvent.click(screen.getByRole("option", { name: "中文" }));
    // The menu closes with a transition; the choice is made once the select shows it.
    await waitFor(() => expect(screen.getByRole("combobox", { name: "Language" })).toHaveTextContent("中文"));
    await userEvent.click(screen.getByRole("button", { name: "Remove" }));
    await userEvent.click(screen.getByRole("button", { name: "Save" }));

    const expected = { ...stored, customLink: [], language: "zh" };
    expect(fake.callsOf("ctx.onChangeSettings").map((call) => call.args)).toEqual([{ settings: expected }]);
    expect(window.localStorage.getItem("settings")).toBe(JSON.stringify(expected));
    expect(fake.callsOf("ctx.changeLanguage").map((call) => call.args)).toEqual([{ code: "zh" }]);
    expect(await screen.findByText("保存成功")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "保存" })).toBeInTheDocument();
  });

  it("reports no success when the record could not be saved", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    const { fake } = await openSettings();
    fake.handle("ctx.onChangeSettings", () => {
      throw new Error("command ctx.onChangeSettings not found");
    });
    await userEvent.click(screen.getByRole("button", { name: "Save" }));
    await waitFor(() => expect(log).toHaveBeenCalled());
    expect(screen.queryByText("The save was successful")).toBeNull();
    expect(window.localStorage.getItem("settings")).toBeNull();
    expect(fake.callsOf("ctx.changeLanguage")).toHaveLength(0);
    log.mockRestore();
  });

  it("does not switch the language before Save", async () => {
    const { fake } = await openSettings();
    await userEvent.click(screen.getByRole("combobox", { name: "Language" }));
    await userEvent.click(screen.getByRole("option", { name: "中文" }));
    expect(fake.callsOf("ctx.changeLanguage")).toHaveLength(0);
    expect(screen.getByRole("button", { name: "Save" })).toBeInTheDocument();
  });

  it("saves an empty player source when the record has none, and refills when the live record is replaced", async () => {
    const { fake, store } = await openSettings({ language: "en" });
    await userEvent.click(screen.getByRole("button", { name: "Save" }));
    expect(fake.callsOf("ctx.onChangeSettings")[0].args).toEqual({
      settings: { httpRequestTimeout: 8000, customLink: [], concurrent: 1, language: "en", privateHost: "", playerSource: "" },
    });
    act(() => store.receive({ version: 2, fields: { settings: { ...initialState().settings, concurrent: 9 } } }));
    expect(field("Check concurrency").value).toBe("9");
  });
});
