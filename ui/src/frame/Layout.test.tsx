import { act, fireEvent, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import { currentPath, fakeWithState, renderApp } from "../test/renderApp";

const menu = () => within(screen.getByRole("navigation"));
const menuTexts = () => menu().getAllByRole("listitem").map((item) => item.textContent);
const headerText = () => screen.queryByRole("heading", { level: 1 })?.textContent ?? null;

describe("Layout", () => {
  it("shows four entries and hides the title strip until the run mode is 1", async () => {
    const { store } = await renderApp("/");
    expect(menuTexts()).toEqual(["Source Check", "Public Source", "Background Tasks", "System Settings"]);
    const strip = screen.getByTestId("titlebar");
    expect(strip).not.toBeVisible();
    expect(document.getElementById("titlebar-minimize")).not.toBeNull();

    act(() => store.receive({ version: 2, fields: { nowMod: 1 } }));
    expect(menuTexts()).toEqual(["Source Check", "Public Source", "Watch Online", "Background Tasks", "System Settings"]);
    expect(strip).toBeVisible();
  });

  it("shows the logo block with the version and the tooltip", async () => {
    await renderApp("/");
    expect(screen.getByRole("img", { name: "streamsift" })).toHaveAttribute("src", "/assets/icon.4e1773d2.png");
    const version = screen.getByText("streamsift@4.0.3");
    await userEvent.hover(version);
    expect(await screen.findByRole("tooltip")).toHaveTextContent("帮忙点个star!!!");
  });

  it("shows the first entry's header on the start page", async () => {
    await renderApp("/");
    expect(headerText()).toBe("Source Check");
  });

  it("hides the header on the detail page and shows it again on /check", async () => {
    const row = {
      index: 1, url: "http://127.0.0.1/1.m3u8", groupTitle: "", tvgLogo: "", name: "One", status: 0 as const,
      checked: false, video: null, audio: null,
    };
    await renderApp("/detail", fakeWithState({ showM3uBody: [row] }));
    expect(currentPath()).toBe("/detail");
    expect(headerText()).toBeNull();
    await userEvent.click(menu().getByText("Source Check"));
    expect(currentPath()).toBe("/check");
    expect(headerText()).toBe("Source Check");
  });

  it("shows the entry's header and page when a menu row is clicked", async () => {
    await renderApp("/");
    await userEvent.click(menu().getByText("System Settings"));
    expect(currentPath()).toBe("/settings");
    expect(headerText()).toBe("System Settings");
    await userEvent.click(menu().getByText("System Settings"));
    expect(headerText()).toBe("System Settings");
  });

  it("follows the published language in the menu and the header, not in the tooltip or version", async () => {
    const { store } = await renderApp("/settings", fakeWithState({ nowMod: 1 }));
    const { startWindow } = await import("../startUp");
    startWindow(store, window.localStorage);
    await act(async () => store.receive({ version: 2, fields: { language: "zh" } }));
    expect(menuTexts()).toEqual(["检测源", "公共订阅源", "在线观看", "定时检查任务", "系统设置"]);
    expect(headerText()).toBe("系统设置");
    expect(screen.getByText("streamsift@4.0.3")).toBeInTheDocument();
  });
});

describe("TitleBar", () => {
  it.each([
    ["titlebar-minimize", "minimize", "window_minimize"],
    ["titlebar-maximize", "maximize", "window_toggle_maximize"],
    ["titlebar-close", "close", "window_close"],
  ])("%s shows %s and calls %s", async (id, alt, command) => {
    const { fake } = await renderApp("/", fakeWithState({ nowMod: 1 }));
    const button = document.getElementById(id)!;
    expect(button).toHaveClass("titlebar-button");
    expect(button.querySelector("svg")).toHaveAttribute("aria-label", alt);
    await userEvent.click(button);
    expect(fake.callsOf(command)).toHaveLength(1);
    expect(fake.callsOf("window_start_drag")).toHaveLength(0);
  });

  it.each([
    { press: "titlebar-close", release: "titlebar-close", button: 0, click: false, closes: 1 },
    { press: "titlebar-minimize", release: "titlebar-close", button: 0, click: false, closes: 0 },
    { press: "titlebar-close", release: "titlebar-close", button: 2, click: false, closes: 0 },
    { press: "titlebar-close", release: "titlebar-close", button: 0, click: true, closes: 1 },
  ])("a press on $press and a release on $release (button $button, click $click) closes $closes times", async (c) => {
    // The web view drops the click of a press and release while a video plays,
    // so the buttons act on the release itself.
    const { fake } = await renderApp("/", fakeWithState({ nowMod: 1 }));
    fireEvent.mouseDown(document.getElementById(c.press)!, { button: c.button });
    fireEvent.mouseUp(document.getElementById(c.release)!, { button: c.button });
    if (c.click) fireEvent.click(document.getElementById(c.release)!, { button: c.button });
    expect(fake.callsOf("window_close")).toHaveLength(c.closes);
  });

  it("starts a window drag when the left button is pressed on the strip", async () => {
    const { fake } = await renderApp("/", fakeWithState({ nowMod: 1 }));
    const strip = screen.getByTestId("titlebar");
    fireEvent.mouseDown(strip, { button: 0, screenX: 300, screenY: 12, detail: 1 });
    fireEvent.mouseDown(strip, { button: 2, screenX: 300, screenY: 12, detail: 1 });
    expect(fake.callsOf("window_start_drag").map((call) => call.args)).toEqual([{ button: 1, x: 300, y: 12 }]);
  });

  it("toggles maximise on a double click of the strip but not of a button", async () => {
    const { fake } = await renderApp("/", fakeWithState({ nowMod: 1 }));
    fireEvent.doubleClick(screen.getByTestId("titlebar"));
    fireEvent.doubleClick(document.getElementById("titlebar-close")!);
    expect(fake.callsOf("window_toggle_maximize")).toHaveLength(1);
  });

  it("is drawn alone in the player window, without the side bar or header", async () => {
    await renderApp("/watch/single", fakeWithState({ nowMod: 1 }));
    expect(screen.getByTestId("titlebar")).toBeVisible();
    expect(screen.queryByText("streamsift@4.0.3")).toBeNull();
    expect(headerText()).toBeNull();
  });
});
