import { fireEvent, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import { currentPath, fakeWithState, renderApp } from "../../test/renderApp";
import { largeTextLimit, previewLength } from "./largeInput";

const parseError = "未成功解析到数据，请检查输入";

function fakeLoading(accept: (text: string) => boolean) {
  return fakeWithState().handle("ctx.loadInput", ({ text }) => {
    if (!accept(text)) throw new Error(parseError);
    return null;
  });
}

const field = () => screen.getByPlaceholderText("Please enter the data to be checked") as HTMLTextAreaElement;
const next = () => screen.getByRole("button", { name: /Next Step/ });

describe("CheckInputPage", () => {
  it("clears the loaded playlist once when it opens", async () => {
    const { fake } = await renderApp("/check");
    expect(fake.callsOf("ctx.clearDetailData")).toHaveLength(1);
  });

  it.each([
    { typed: "  \n http://127.0.0.1/a.m3u \n\n", sent: "http://127.0.0.1/a.m3u" },
    { typed: "#EXTM3U\n#EXTINF:-1,One\nhttp://127.0.0.1/1.m3u8\n", sent: "#EXTM3U\n#EXTINF:-1,One\nhttp://127.0.0.1/1.m3u8" },
  ])("hands the trimmed text to one load and moves to the detail page", async ({ typed, sent }) => {
    const { fake } = await renderApp("/", fakeLoading(() => true));
    await userEvent.click(field());
    await userEvent.paste(typed);
    await userEvent.click(next());
    await waitFor(() => expect(currentPath()).toBe("/detail"));
    expect(fake.callsOf("ctx.loadInput").map((call) => call.args)).toEqual([{ text: sent }]);
  });

  it.each(["", "   \n\t  \n"])("shows the load's error unchanged for %j and stays", async (typed) => {
    const { fake } = await renderApp("/", fakeLoading((text) => text !== ""));
    if (typed) {
      await userEvent.click(field());
      await userEvent.paste(typed);
    }
    await userEvent.click(next());
    expect(await screen.findByRole("alert")).toHaveTextContent(parseError);
    expect(fake.callsOf("ctx.loadInput").map((call) => call.args)).toEqual([{ text: "" }]);
    expect(currentPath()).toBe("/");
    expect(next()).toBeEnabled();
    expect(field().value).toBe(typed);
  });

  it("cannot be pressed again while a load is under way", async () => {
    let finish: () => void = () => {};
    const fake = fakeWithState().handle("ctx.loadInput", () => new Promise<null>((resolve) => (finish = () => resolve(null))));
    await renderApp("/", fake);
    await userEvent.click(next());
    expect(next()).toBeDisabled();
    fireEvent.click(next());
    expect(fake.callsOf("ctx.loadInput")).toHaveLength(1);
    finish();
    await waitFor(() => expect(currentPath()).toBe("/detail"));
  });

  it("shows only the first lines of a large paste and still loads all of it", async () => {
    const entry = "#EXTINF:-1,Channel\nhttp://127.0.0.1/stream.m3u8\n";
    const playlist = "#EXTM3U\n" + entry.repeat(Math.ceil(largeTextLimit / entry.length));
    const { fake } = await renderApp("/", fakeLoading(() => true));
    await userEvent.click(field());
    await userEvent.paste("\n" + playlist);
    expect(field().value.length).toBeLessThanOrEqual(previewLength);
    expect(playlist.startsWith(field().value.trim())).toBe(true);
    await userEvent.type(field(), "{Home}  ");
    await userEvent.click(next());
    await waitFor(() => expect(currentPath()).toBe("/detail"));
    expect(fake.callsOf("ctx.loadInput").map((call) => call.args)).toEqual([{ text: playlist.trim() }]);
  });

  it("forgets the unseen rest of a large paste when the field is emptied", async () => {
    const { fake } = await renderApp("/", fakeLoading(() => true));
    await userEvent.click(field());
    await userEvent.paste("x\n".repeat(largeTextLimit));
    await userEvent.clear(field());
    await userEvent.type(field(), "http://127.0.0.1/a.m3u");
    await userEvent.click(next());
    await waitFor(() => expect(currentPath()).toBe("/detail"));
    expect(fake.callsOf("ctx.loadInput").map((call) => call.args)).toEqual([{ text: "http://127.0.0.1/a.m3u" }]);
  });

  it("shows the help block with its four formats", async () => {
    await renderApp("/");
    expect(screen.getByText(/The input box supports the following formats：/)).toBeInTheDocument();
    const items = screen.getAllByRole("listitem").filter((item) => item.querySelector("i"));
    expect(items.map((item) => item.textContent?.split("：")[0])).toEqual([
      "Supports standard format m3u links, if there are multiple, please use a comma as the separator, for example",
      "Support similar",
      "Support similar",
      "Support original content of m3u files, similar to",
    ]);
    expect(items[3].querySelector("i")?.textContent).toBe("#EXTM3U\\n#EXTINF:-1\\nhttps://example.com/live.m3u8");
  });
});
