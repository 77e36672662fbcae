// The detail page end to end: a playlist typed into the input page of the
// real app under Xvfb, checked against a loopback link server, then
// selected, exported through the desktop's save dialog, filtered, edited,
// regrouped and played, all by native clicks and typing through
// WebKitWebDriver.
import { after, before, beforeEach, describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { App, appOrigin, makeUser, repoRoot, startDisplay, windowsTitled } from "./lib/app.mjs";
import { eventually, startGroup } from "./lib/processes.mjs";
import { startLinkServer } from "./fixtures/detail/link_server.mjs";

const elementKey = "element-6066-11e4-a52e-4f735466cecf";
const fixtures = join(repoRoot, "tests/e2e/fixtures/detail");
const key = { enter: "\uE007", escape: "\uE00C", control: "\uE009", backspace: "\uE003", space: "\uE00D", up: "\uE013", release: "\uE000" };

// The page's English table, read from its source: keys are the Chinese texts.
const english = JSON.parse(
  readFileSync(join(repoRoot, "ui/src/i18n/en.ts"), "utf8")
    .replace(/^[\s\S]*?= \{/, "{")
    .replace(/,\s*\}\s*as const;\s*$/, "}"),
);
const tables = { en: (text) => english[text] ?? text, zh: (text) => text };

let display;
let links;
before(async () => {
  display = await startDisplay();
  links = await startLinkServer();
});
after(async () => {
  await links?.close();
  await display?.stop();
});
beforeEach(() => links.release());

/** A fixture file with the link server's addresses filled in. */
function fixture(name) {
  return readFileSync(join(fixtures, name), "utf8").replaceAll("{{base}}", links.base).replaceAll("{{refused}}", links.refusedBase);
}

// The channels of mixed.m3u by table index: their links' answers, as the badges must show them.
const mixedRows = [
  { index: 1, name: "Alpha News", status: 1 },
  { index: 2, name: "Beta Sports", status: 1 },
  { index: 3, name: "Gamma Missing", status: 2 },
  { index: 4, name: "Delta Moved", status: 1 },
  { index: 5, name: "Epsilon Refused", status: 2 },
  { index: 6, name: "Zeta Sports News", status: 1 },
];

// One app for a fresh user with these settings, on the detail page of the
// playlist typed into the input page; stopped with all it started afterwards.
async function withDetail(run, { playlist = fixture("mixed.m3u"), concurrent = 2, language = "en" } = {}) {
  const user = makeUser();
  const app = await App.start({ display: display.display, user });
  try {
    const settings = { httpRequestTimeout: 30000, customLink: [], concurrent, language, privateHost: "", playerSource: "application/x-mpegURL" };
    await app.session.execute("localStorage.setItem('settings', arguments[0]);", JSON.stringify(settings));
    await app.navigate("/");
    const t = tables[language];
    const input = await eventually(() => present(app, "textarea"), "the input field");
    await app.click(input);
    await app.type(input, playlist.replaceAll("\n", key.enter));
    await app.click(await button(app, t("下一步")));
    await eventually(async () => ((await app.session.url()) === appOrigin + "/detail" ? true : undefined), "the detail page");
    await eventually(async () => ((await shownRows(app)).length > 0 ? true : undefined), "the channel rows");
    await run(app, { user, t });
  } finally {
    await app.stop();
    user.remove();
  }
}

async function findAll(app, using, value) {
  const found = await app.session.command("POST", "/elements", { using, value });
  return found.map((element) => element[elementKey]);
}

async function present(app, selector) {
  const [first] = await findAll(app, "css selector", selector);
  return first;
}

function xpathText(text) {
  return JSON.stringify(text);
}

// The button whose text is `text`, once the page shows it.
function button(app, text) {
  return eventually(async () => (await findAll(app, "xpath", `//button[normalize-space(.)=${xpathText(text)}]`))[0], `a button "${text}"`);
}

async function buttonShown(app, text) {
  return (await findAll(app, "xpath", `//button[normalize-space(.)=${xpathText(text)}]`)).length > 0;
}

// Key presses sent to whatever has the focus.
function pressKeys(app, ...keys) {
  const actions = keys.flatMap((value) => [{ type: "keyDown", value }, { type: "keyUp", value }]);
  return app.session.command("POST", "/actions", { actions: [{ type: "key", id: "keyboard", actions }] });
}

// The drawn rows of the channel table, as the user sees them.
function shownRows(app) {
  return app.session.execute(`
    return [...document.querySelectorAll('[role=row][data-index]')].map((row) => {
      const badge = row.querySelector('[data-status]');
      return {
        index: Number(row.dataset.index),
        title: row.querySelector('span[style*="font-weight"]').textContent,
        url: row.querySelector('div[style*="italic"]').textContent,
        checked: row.querySelector('input[type=checkbox]').checked,
        status: Number(badge.dataset.status),
        background: getComputedStyle(badge).backgroundColor,
        icon: badge.querySelector('svg path').getAttribute('d'),
      };
    });`);
}

function progressText(app) {
  return app.session.execute("return document.querySelector('[data-testid=check-progress]')?.textContent ?? null;");
}

// The outline of a Material icon, as its package draws it.
function iconPath(name) {
  const source = readFileSync(join(repoRoot, "ui/node_modules/@mui/icons-material", name + ".js"), "utf8");
  return /\bd: "([^"]+)"/.exec(source)[1];
}

// What a status badge looks like: its colour and its face.
const badgeLook = {
  0: { background: "rgb(189, 189, 189)", icon: iconPath("HorizontalRule") },
  1: { background: "rgb(76, 175, 80)", icon: iconPath("SentimentSatisfiedAlt") },
  2: { background: "rgb(233, 30, 99)", icon: iconPath("SentimentVeryDissatisfied") },
};

function assertBadges(rows, statusOf) {
  for (const row of rows) {
    const status = statusOf(row.index);
    assert.deepEqual({ index: row.index, status: row.status, background: row.background, icon: row.icon }, { index: row.index, status, ...badgeLook[status] });
  }
}

async function startAndFinishCheck(app, t) {
  await app.click(await button(app, t("开始检查")));
  await button(app, t("有效链接"));
}

// The checkbox of the table row with this index.
async function rowCheckbox(app, index) {
  return present(app, `[role=row][data-index="${index}"] input[type=checkbox]`);
}

// A name cell: pressing it opens the channel panel.
function rowTitle(app, index) {
  return present(app, `[role=row][data-index="${index}"] span[style*="font-weight"]`);
}

function dialogText(app) {
  return app.session.execute("return document.querySelector('textarea[aria-label=\"m3u text\"]')?.value ?? null;");
}

// Closes the dialog the way a user does, with Escape, and waits until it has gone.
async function closeDialog(app) {
  await pressKeys(app, key.escape);
  await eventually(async () => ((await present(app, ".MuiDialog-root")) ? undefined : true), "the dialog to close");
}

async function rawData(app, t) {
  await app.click(await button(app, t("原始数据")));
  const text = await eventually(() => dialogText(app).then((value) => value || undefined), "the raw data text");
  await closeDialog(app);
  return text;
}

function xdotool(...args) {
  const run = startGroup("xdotool", args, { env: { ...process.env, DISPLAY: display.display } });
  return run.exited.then(({ code }) => {
    assert.equal(code, 0, "xdotool " + args.join(" ") + ": " + run.output());
  });
}

// Answers the desktop's save dialog: accepts its proposed name, or first
// replaces the name with `name` (a bare name or a whole path).
async function answerSaveDialog({ name } = {}) {
  const [dialog] = await eventually(async () => {
    const found = await windowsTitled(display.display, "Save File");
    return found.length ? found : undefined;
  }, "the save dialog");
  await xdotool("windowfocus", "--sync", dialog);
  if (name !== undefined) {
    await xdotool("key", "--clearmodifiers", "ctrl+a");
    await xdotool("type", "--delay", "10", name);
  }
  await xdotool("key", "--clearmodifiers", "Return");
  await eventually(async () => ((await windowsTitled(display.display, "Save File")).length ? undefined : true), "the save dialog to close");
}

describe("the check run", () => {
  test("pauses while a batch is held, resumes, and badges every row by its link's answer", () =>
    withDetail(async (app, { t }) => {
      links.hold();
      assertBadges(await shownRows(app), () => 0);
      assert.equal(await buttonShown(app, t("暂停检查")), false);

      await app.click(await button(app, t("开始检查")));
      await eventually(async () => (links.heldCount() === 1 ? true : undefined), "the held link to be requested");
      assert.equal(await progressText(app), t("检查进度") + "：0/6");
      await app.click(await button(app, t("暂停检查")));
      await button(app, t("恢复检查"));
      assert.equal(await buttonShown(app, t("开始检查")), false);
      assert.equal(await buttonShown(app, t("暂停检查")), false);

      // The batch in flight completes; the next one waits for the resume.
      links.release();
      await eventually(async () => ((await progressText(app)) === t("检查进度") + "：2/6" ? true : undefined), "the held batch to be recorded");
      assertBadges(await shownRows(app), (index) => (index <= 2 ? 1 : 0));
      await new Promise((resolve) => setTimeout(resolve, 500));
      assert.deepEqual(links.requested("/missing/"), [], "no link of the next batch was requested while paused");
      assert.equal(await progressText(app), t("检查进度") + "：2/6");

      await app.click(await button(app, t("恢复检查")));
      await button(app, t("有效链接"));
      assert.equal(await progressText(app), null);
      assert.equal(await buttonShown(app, t("无效链接")), true);
      assert.equal(await buttonShown(app, t("导出(下一步)")), true);
      const rows = await shownRows(app);
      assert.deepEqual(rows.map((row) => row.title), mixedRows.map((row) => `${row.index} - ${row.name}`));
      assertBadges(rows, (index) => mixedRows[index - 1].status);
      assert.deepEqual(links.requested("/moved/"), ["/moved/delta.m3u8"]);
      assert.deepEqual(links.requested("/ok/delta.m3u8"), ["/ok/delta.m3u8"], "the redirect was followed");
    }));
});

describe("selection and export", () => {
  test("selects the valid rows, orders them, and saves M3U and CSV through the save dialog", () =>
    withDetail(async (app, { user, t }) => {
      await startAndFinishCheck(app, t);
      await app.click(await button(app, t("有效链接")));
      await eventually(async () => {
        const rows = await shownRows(app);
        return rows.every((row) => row.checked === (row.status === 1)) ? true : undefined;
      }, "the valid rows to be ticked");
      // The page takes its selection from the answer, which may come a frame after the rows' patch.
      await eventually(
        async () => ((await app.session.execute("return document.querySelector('input[aria-label=\"select all\"]').indeterminate;")) ? true : undefined),
        "the header checkbox to show a partial selection",
      );

      await app.click(await button(app, t("导出(下一步)")));
      const items = () => app.session.execute("return [...document.querySelectorAll('.SortableList > .SortableItem')].map((item) => item.textContent);");
      await eventually(async () => ((await items()).length ? true : undefined), "the sortable list");
      assert.deepEqual(await items(), ["Alpha News", "Beta Sports", "Delta Moved", "Zeta Sports News"]);
      // Third onto first, from the keyboard: pick up, two places up, drop.
      await app.click(await present(app, 'button.DragHandle[aria-label="drag Delta Moved"]'));
      await pressKeys(app, key.space);
      await pressKeys(app, key.up);
      await pressKeys(app, key.up);
      await pressKeys(app, key.space);
      await eventually(async () => ((await items())[0] === "Delta Moved" ? true : undefined), "the new order");
      assert.deepEqual(await items(), ["Delta Moved", "Alpha News", "Beta Sports", "Zeta Sports News"]);

      await app.click(await button(app, t("下一步")));
      const expectedM3u = fixture("export_valid.m3u");
      await eventually(async () => ((await dialogText(app)) === expectedM3u ? true : undefined), "the export text");

      const before = Date.now();
      await app.click(await button(app, t("下载m3u文件")));
      await answerSaveDialog();
      const saved = await eventually(() => readdirSync(user.downloads).find((name) => name.endsWith(".m3u")), "the saved M3U file");
      const stamp = Number(/^streamsift-file-(\d{13})\.m3u$/.exec(saved)?.[1]);
      assert.ok(stamp >= before - 1000 && stamp <= Date.now(), `${saved} is named after the time of the save`);
      await eventually(async () => (user.readDownload(saved) === expectedM3u ? true : undefined), "the M3U file's text");

      // The CSV under a name and folder of the user's choosing.
      const elsewhere = join(user.root, "chosen");
      mkdirSync(elsewhere);
      await app.click(await button(app, t("下载csv文件")));
      await answerSaveDialog({ name: join(elsewhere, "channels.csv") });
      const csvPath = join(elsewhere, "channels.csv");
      const csv = await eventually(() => {
        try {
          return readFileSync(csvPath, "utf8") || undefined;
        } catch {
          return undefined;
        }
      }, "the saved CSV file");
      assert.equal(csv, fixture("export_valid.csv"));
      assert.deepEqual(readdirSync(user.downloads), [saved], "nothing was saved under the proposed CSV name");
      assert.equal(await dialogText(app), expectedM3u, "the dialog stays open");
    }));
});

describe("filters", () => {
  // The summary as the toolbar composes it, in the table of `t`.
  const summaryOf = (t, chips, groups) =>
    [t("频道名称包含"), ":", chips.join(t("或")), t("且"), t("只显示分组为"), "[" + groups.join(",") + "]", t("的数据"), ",", t("需要点击【搜索】按钮进行筛选")].join("");

  for (const language of ["en", "zh"]) {
    test(`keyword chips and groups: the summary in ${language}, and the rows after Search`, () =>
      withDetail(async (app, { t }) => {
        const summary = () => app.session.execute("return document.querySelector('[data-testid=filter-summary]').textContent;");
        assert.equal(await summary(), "");
        const field = await present(app, '[data-testid=check-toolbar] input[type=text]');
        for (const word of ["news", "beta", "news", ""]) {
          await app.click(field);
          if (word) await app.type(field, word);
          await app.click(await button(app, t("关键词")));
        }
        assert.equal(await app.session.execute("return arguments[0].value;", { [elementKey]: field }), "");
        assert.equal(await summary(), t("频道名称包含") + ":news" + t("或") + "beta," + t("需要点击【搜索】按钮进行筛选"));

        await app.click(await present(app, '[data-testid=check-toolbar] [role=combobox]'));
        for (const group of ["Sports", "Movies"]) {
          await app.click((await findAll(app, "xpath", `//li[@role="option"][normalize-space(.)=${xpathText(group)}]`))[0]);
        }
        await pressKeys(app, key.escape);
        await eventually(async () => ((await present(app, '[role=listbox]')) ? undefined : true), "the group menu to close");
        assert.equal(await summary(), summaryOf(t, ["news", "beta"], ["Sports", "Movies"]));
        assert.equal((await shownRows(app)).length, 6, "nothing is filtered before Search");

        await app.click(await button(app, t("搜索")));
        await eventually(async () => ((await shownRows(app)).length === 2 ? true : undefined), "the filtered rows");
        assert.deepEqual((await shownRows(app)).map((row) => row.title), ["1 - Beta Sports", "2 - Zeta Sports News"]);

        // Without chips the group part stays alone; Search then keeps the groups' rows.
        for (let chip = 0; chip < 2; chip++) {
          await app.click(await present(app, "[data-testid=filter-summary] .MuiChip-deleteIcon"));
        }
        assert.equal(await summary(), t("只显示分组为") + "[Sports,Movies]" + t("的数据") + "," + t("需要点击【搜索】按钮进行筛选"));
        await app.click(await button(app, t("搜索")));
        await eventually(async () => ((await shownRows(app)).length === 4 ? true : undefined), "the rows of two groups");
        assert.deepEqual((await shownRows(app)).map((row) => row.title), ["1 - Beta Sports", "2 - Gamma Missing", "3 - Delta Moved", "4 - Zeta Sports News"]);
      }, { language }));
  }
});

describe("editing", () => {
  test("the channel panel saves a new name into the table and the stored playlist", () =>
    withDetail(async (app, { t }) => {
      await app.click(await rowTitle(app, 3));
      const nameField = await eventually(() => present(app, "[data-testid=channel-panel] input"), "the channel panel");
      assert.equal(await app.session.execute("return arguments[0].disabled;", { [elementKey]: nameField }), true);
      await app.click(await button(app, t("编辑")));
      await app.click(nameField);
      await app.type(nameField, key.control + "a" + key.release + key.backspace);
      await app.type(nameField, "Gamma Renamed");
      await app.click(await button(app, t("保存并关闭")));
      await eventually(async () => ((await shownRows(app))[2].title === "3 - Gamma Renamed" ? true : undefined), "the renamed row");
      // The panel stays open in view mode with the saved values.
      await button(app, t("编辑"));
      assert.deepEqual(
        await app.session.execute("return [...document.querySelectorAll('[data-testid=channel-panel] input')].map((input) => [input.value, input.disabled]);"),
        [["Gamma Renamed", true], [links.base + "/missing/gamma.m3u8", true], ["", true], ["Sports", true]],
      );
      assert.equal(await rawData(app, t), fixture("edited.m3u"));
    }));
});

describe("regrouping", () => {
  test("moves the selection into a group added in the dialog", () =>
    withDetail(async (app, { t }) => {
      for (const index of [1, 2]) await app.click(await rowCheckbox(app, index));
      await app.click(await button(app, t("更换选中分组")));
      await app.click(await eventually(async () => (await findAll(app, "xpath", `//button[@role="tab"][normalize-space(.)=${xpathText(t("新增分组"))}]`))[0], "the new-group tab"));
      const nameField = await eventually(() => present(app, '.MuiDialog-root [role=tabpanel] input'), "the group name field");
      await app.click(nameField);
      await app.type(nameField, "Favourites");
      await app.click(await button(app, t("新增")));
      // Back on the first tab, the new group is one of the choices.
      await app.click(await eventually(() => present(app, '.MuiDialog-root [role=combobox]'), "the group choice"));
      const options = await eventually(async () => {
        const texts = await app.session.execute("return [...document.querySelectorAll('[role=listbox] [role=option]')].map((option) => option.textContent);");
        return texts.length ? texts : undefined;
      }, "the group options");
      assert.deepEqual(options, ["News, Local", "Sports", "Movies", "Favourites"]);
      await app.click((await findAll(app, "xpath", '//li[@role="option"][normalize-space(.)="Favourites"]'))[0]);
      await eventually(async () => ((await present(app, "[role=listbox]")) ? undefined : true), "the group menu to close");
      await app.click(await button(app, t("更改")));
      await eventually(async () => ((await present(app, ".MuiDialog-root")) ? undefined : true), "the dialog to close");

      await app.click(await rowTitle(app, 2));
      const groupOf = () => app.session.execute("return [...document.querySelectorAll('[data-testid=channel-panel] input')][3]?.value ?? null;");
      await eventually(async () => ((await groupOf()) === "Favourites" ? true : undefined), "the panel's group");
      assert.equal(await rawData(app, t), fixture("regrouped.m3u"));
      // The selection stays after the change.
      assert.deepEqual((await shownRows(app)).map((row) => row.checked), [true, true, false, false, false, false]);
    }));
});

describe("playing", () => {
  test("opens the watch window on the row's link, unchanged however it is written", () =>
    withDetail(async (app) => {
      const zeta = links.base + "/ok/zeta.m3u8?a=1&b=two#frag";
      assert.equal(await app.invoke("is_window_open", { label: "watch" }), false);
      const main = await app.session.windowHandle();
      await app.click(await present(app, '[role=row][data-index="6"] button[aria-label=play]'));
      await eventually(async () => ((await app.invoke("is_window_open", { label: "watch" })) ? true : undefined), "the watch window");
      await eventually(async () => ((await app.session.windowHandles()).length === 2 ? true : undefined), "a second window handle");
      await app.switchToWindowAt("/watch/single");
      const address = new URL(await app.session.url());
      assert.equal(address.pathname, "/watch/single");
      assert.deepEqual([...address.searchParams.keys()], ["platform", "url"]);
      assert.equal(address.searchParams.get("platform"), "Linux");
      assert.equal(address.searchParams.get("url"), zeta);
      assert.equal((await windowsTitled(display.display, "Zeta Sports News")).length, 1, "the window is titled with the channel's name");

      // A second play switches the open window instead of opening another.
      await app.waitForChannel();
      await app.session.execute("window.e2eEvents = []; window.streamsift.on('event', (event) => window.e2eEvents.push(event));");
      await app.session.switchToWindow(main);
      await app.click(await present(app, '[role=row][data-index="1"] button[aria-label=play]'));
      const [otherHandle] = (await app.session.windowHandles()).filter((handle) => handle !== main);
      await app.session.switchToWindow(otherHandle);
      const events = await eventually(async () => {
        const seen = await app.session.execute("return window.e2eEvents;");
        return seen.length ? seen : undefined;
      }, "the changeWatchUrl event");
      assert.deepEqual(events.map((event) => [event.name, event.payload.data.index, event.payload.data.url]), [["changeWatchUrl", 1, links.base + "/ok/alpha.m3u8"]]);
      assert.equal((await app.session.windowHandles()).length, 2);
    }));
});
