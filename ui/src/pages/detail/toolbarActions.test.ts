import { afterEach, describe, expect, it, vi } from "vitest";
import { setChannel } from "../../bridge/channel";
import { FakeChannel } from "../../test/fakeChannel";
import { shownItems, toolbarItems, type ToolbarAction, type ToolbarEnv, type ToolbarView } from "./toolbarActions";

describe("shownItems", () => {
  const none: number[] = [];
  const some = [3, 5];
  const cases: [string, ToolbarView, string[]][] = [
    ["loaded, not checked", { handleMod: 0, checkUrlMod: 0, selectedArr: none }, ["原始数据", "开始检查"]],
    ["checking", { handleMod: 1, checkUrlMod: 1, selectedArr: none }, ["原始数据", "检查进度", "暂停检查"]],
    ["paused", { handleMod: 1, checkUrlMod: 2, selectedArr: none }, ["原始数据", "检查进度", "恢复检查"]],
    ["finished, nothing selected", { handleMod: 2, checkUrlMod: 0, selectedArr: none }, ["原始数据", "有效链接", "无效链接", "导出(下一步)"]],
    ["not checked, rows selected", { handleMod: 0, checkUrlMod: 0, selectedArr: some }, ["原始数据", "开始检查", "删除选中", "更换选中分组", "导出(下一步)"]],
    ["checking, rows selected", { handleMod: 1, checkUrlMod: 1, selectedArr: some }, ["原始数据", "检查进度", "暂停检查", "删除选中", "更换选中分组", "导出(下一步)"]],
    ["finished, rows selected", { handleMod: 2, checkUrlMod: 0, selectedArr: some }, ["原始数据", "有效链接", "无效链接", "删除选中", "更换选中分组", "导出(下一步)"]],
  ];
  it.each(cases)("%s", (_, view, names) => {
    expect(shownItems(view).map((item) => item.name)).toEqual(names);
  });
});

describe("toolbar actions", () => {
  afterEach(() => vi.restoreAllMocks());

  function action(name: string): ToolbarAction {
    const found = toolbarItems.find((item) => item.name === name);
    if (!found || found.kind !== "action") throw new Error("no action " + name);
    return found;
  }

  function environment(selectedArr: number[]) {
    const env: ToolbarEnv & { selections: number[][]; dialogs: number[] } = {
      selectedArr,
      selections: [],
      dialogs: [],
      setSelectedArr: (next) => env.selections.push(next),
      openDialog: (mod) => env.dialogs.push(mod),
    };
    return env;
  }

  function installFake(): FakeChannel {
    const fake = new FakeChannel().handle("ctx.getAvailableOrNotAvailableIndex", ({ status }) => (status === 1 ? [2, 4] : []));
    setChannel(fake);
    return fake;
  }

  it.each([
    ["原始数据", [], ["ctx.changeDialogBodyData"], [], [2]],
    ["开始检查", [], ["ctx.onCheckTheseLinkIsAvailable"], [], []],
    ["暂停检查", [], ["ctx.pauseCheckUrlData"], [], []],
    ["恢复检查", [], ["ctx.resumeCheckUrlData"], [], []],
    ["有效链接", [9], ["ctx.getAvailableOrNotAvailableIndex"], [[2, 4]], []],
    ["无效链接", [9], ["ctx.getAvailableOrNotAvailableIndex"], [[]], []],
    ["删除选中", [5, 1, 3], ["ctx.deleteShowM3uRow"], [[]], []],
    ["更换选中分组", [1], [], [], [5]],
    ["导出(下一步)", [], ["ctx.onExportValidM3uData"], [], [4]],
  ] as [string, number[], string[], number[][], number[]][])("%s", async (name, selectedArr, commands, selections, dialogs) => {
    const fake = installFake();
    const env = environment(selectedArr);
    await action(name).perform(env);
    expect(fake.calls.map((call) => call.command)).toEqual(commands);
    expect(env.selections).toEqual(selections);
    expect(env.dialogs).toEqual(dialogs);
  });

  it("asks for the rows of the status that the button names", async () => {
    const fake = installFake();
    await action("有效链接").perform(environment([]));
    await action("无效链接").perform(environment([]));
    expect(fake.callsOf("ctx.getAvailableOrNotAvailableIndex").map((call) => call.args)).toEqual([{ status: 1 }, { status: 2 }]);
  });

  it("deletes the selected rows in the order they were selected", async () => {
    const fake = installFake();
    await action("删除选中").perform(environment([5, 1, 3]));
    expect(fake.callsOf("ctx.deleteShowM3uRow")[0].args).toEqual({ indexes: [5, 1, 3] });
  });

  it("keeps the selection when the deletion fails", async () => {
    const fake = installFake().handle("ctx.deleteShowM3uRow", () => {
      throw new Error("refused");
    });
    const env = environment([1]);
    await expect(action("删除选中").perform(env)).rejects.toThrow("refused");
    expect(fake.callsOf("ctx.deleteShowM3uRow")).toHaveLength(1);
    expect(env.selections).toEqual([]);
  });
});
