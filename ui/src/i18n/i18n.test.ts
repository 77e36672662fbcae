import { describe, expect, it } from "vitest";
import { createTranslator } from ".";
import { en } from "./en";
import { zh } from "./zh";

describe("translation tables", () => {
  it("holds 110 English entries and one Chinese entry", () => {
    expect(Object.keys(en)).toHaveLength(110);
    expect(zh).toEqual({ "Please enter the data to be checked": "请输入要检查的数据" });
  });

  it.each([
    ["en", "定时检查任务", "Background Tasks"],
    ["en", "格式：名称,https://xxxx.m3u + 换行，其中名称需要唯一，如下所示", "Format: Name, https://xxxx.m3u + line break, where the name needs to be unique as shown below"],
    ["en", "排序(数据较多时,可能影响排序列表性能,建议分批操作)", "Sorting (If there is a large amount of data, the performance of the sorted list may be affected, so it is recommended to operate in batches)"],
    ["en", "检查超时时间（毫秒）", "Check timeout (milliseconds)"],
    ["en", "当前源来自github的iptv-org，如您有相关源链接，请至设置中添加", "The current source is from iptv-org on GitHub. If you have relevant source links, please add them in the settings."],
    ["en", "需要点击【搜索】按钮进行筛选", "You need to click the [Search] button to filter"],
    ["en", "http超时(毫秒ms)", "HTTP Timeout (ms ms)"],
    ["en", "取消/关闭", "Cancel/Close"],
    ["en", "Please enter the data to be checked", "Please enter the data to be checked"],
    ["en", "更换分组", "更换分组"],
    ["en", "导入", "导入"],
    ["en", "logoUrl", "logoUrl"],
    ["zh", "Please enter the data to be checked", "请输入要检查的数据"],
    ["zh", "定时检查任务", "定时检查任务"],
    ["zh", "格式：名称,https://xxxx.m3u + 换行，其中名称需要唯一，如下所示", "格式：名称,https://xxxx.m3u + 换行，其中名称需要唯一，如下所示"],
    ["fr", "系统设置", "系统设置"],
    ["fr", "Please enter the data to be checked", "Please enter the data to be checked"],
    // A regional code has no table of its own and must not borrow the table of its base language.
    ["en-US", "系统设置", "系统设置"],
    ["en_GB", "系统设置", "系统设置"],
    ["zh-CN", "Please enter the data to be checked", "Please enter the data to be checked"],
  ])("in %s shows %s as %s", async (language, key, shown) => {
    const translator = createTranslator();
    await translator.changeLanguage(language);
    expect(translator.t(key)).toBe(shown);
  });

  it("gives every English entry back exactly, whatever punctuation its key holds", () => {
    const translator = createTranslator();
    for (const [key, text] of Object.entries(en)) expect(translator.t(key)).toBe(text);
  });

  it("starts in English and switches without reloading", async () => {
    const translator = createTranslator();
    expect(translator.language).toBe("en");
    expect(translator.t("系统设置")).toBe("System Settings");
    await translator.changeLanguage("zh");
    expect(translator.t("系统设置")).toBe("系统设置");
    await translator.changeLanguage("en");
    expect(translator.t("系统设置")).toBe("System Settings");
  });
});
