// The settings page end to end: switching the language, custom playlist links
// and what the public-source page offers, in the real window under Xvfb,
// driven by WebKitWebDriver with native clicks and key presses.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readFileSync, rmSync } from "node:fs";
import { join } from "node:path";
import { appBinary, makeUser, repoRoot, startDisplay } from "./lib/app.mjs";
import { eventually, webViewHelpersEnded } from "./lib/processes.mjs";
import { button, chooseOption, elementProperty, findAll, openSelect, path, settled, textsOf, typeText, waitForXPath, withApp, xpathLiteral } from "./lib/page.mjs";
import { startPlaylistServer } from "./fixtures/input/playlist_server.mjs";

const fixtures = join(import.meta.dirname, "fixtures/input");
const englishMenu = ["Source Check", "Public Source", "Watch Online", "Background Tasks", "System Settings"];
const chineseMenu = ["检测源", "公共订阅源", "在线观看", "定时检查任务", "系统设置"];
const builtInSources = ["🇨🇳 China", "🇯🇵 Japan", "🇰🇵 North Korea", "🇰🇷 South Korea"];
const dialog = "//*[@role='dialog']";

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display?.stop();
});

// One user for the whole test, removed with its folders afterwards; the test
// may start the app for that user more than once.
async function withUser(run) {
  const user = makeUser();
  try {
    return await run(user);
  } finally {
    user.remove();
  }
}

// Runs the app for `user`, and after `run` closes it as a user does, with the
// title strip's close button, and waits until the process has ended with
// status 0 and the web view's helpers after it. Only then is everything the
// window stored sure to be on disk: stopped from outside, the web view may
// lose what it had not written yet.
async function withAppClosedByUser(user, run) {
  const exitFile = join(user.root, "exit-status");
  rmSync(exitFile, { force: true });
  const options = { binary: join(repoRoot, "tests/e2e/lib/record-exit"), env: { STREAMSIFT_BIN: appBinary, STREAMSIFT_EXIT_FILE: exitFile } };
  await withApp({ display: display.display, user, ...options }, async (app) => {
    await run(app);
    // The window goes away while the driver still handles the click, which it
    // then reports as failed; the process's exit below is what tells.
    await app.click(await app.find("#titlebar-close")).catch(() => {});
    const status = await eventually(() => (existsSync(exitFile) ? readFileSync(exitFile, "utf8").trim() : undefined), "the app to exit");
    assert.equal(status, "0");
    await webViewHelpersEnded(app.driver.child.pid);
  });
}

function menuTexts(app) {
  return textsOf(app, ".side-bar [role=button]");
}

function headerTexts(app) {
  return textsOf(app, "main h1");
}

async function openMenuEntry(app, text) {
  await app.click(await button(app, text, "//nav"));
  await eventually(async () => ((await headerTexts(app))[0] === text ? true : undefined), `the page ${text}`);
}

// Opens the settings select whose floating label is `label` and gives its options' texts.
function openLabelledSelect(app, label) {
  return openSelect(
    app,
    `//main//*[contains(@class, 'MuiFormControl-root')][.//label[normalize-space(.)=${xpathLiteral(label)}]]//*[@role='combobox']`,
    "the select " + label,
  );
}

// Adds custom links through the dialog: "New", typed lines, the dialog's "Save".
async function addCustomLinks(app, lines) {
  await app.click(await button(app, "New", "//main"));
  const field = await waitForXPath(app, `${dialog}//textarea[not(@aria-hidden)]`, "the dialog's text field");
  await app.click(field);
  await typeText(app, field, lines.join("\n"));
  await app.click(await button(app, "Save", dialog));
  await eventually(async () => ((await findAll(app, dialog, "xpath")).length === 0 ? true : undefined), "the dialog to close");
}

function customLinkLines(app) {
  return textsOf(app, "[data-testid=custom-links] > div");
}

function storedSettings(app) {
  return app.session.execute("return localStorage.getItem('settings');");
}

describe("the settings page", () => {
  test("Save with 中文 switches the menu and the header at once, and the next start begins in Chinese", () =>
    withUser(async (user) => {
      await withAppClosedByUser(user, async (app) => {
        assert.deepEqual(await settled(() => menuTexts(app), englishMenu), englishMenu);
        await openMenuEntry(app, "System Settings");
        assert.deepEqual(await openLabelledSelect(app, "Language"), ["English", "中文"]);
        await chooseOption(app, "中文");
        // Choosing alone changes nothing; Save does.
        assert.deepEqual(await menuTexts(app), englishMenu);
        assert.equal(await storedSettings(app), null);

        await app.click(await button(app, "Save", "//main"));
        assert.deepEqual(await settled(() => menuTexts(app), chineseMenu), chineseMenu);
        assert.deepEqual(await headerTexts(app), ["系统设置"]);
        assert.equal(await path(app), "/settings");
        assert.deepEqual(await settled(() => textsOf(app, ".MuiSnackbar-root"), ["保存成功"]), ["保存成功"]);
        assert.equal(
          await storedSettings(app),
          '{"httpRequestTimeout":8000,"customLink":[],"concurrent":1,"language":"zh","privateHost":"","playerSource":"application/x-mpegURL"}',
        );
      });

      await withApp({ display: display.display, user }, async (app) => {
        assert.deepEqual(await settled(() => menuTexts(app), chineseMenu), chineseMenu);
        assert.deepEqual(await headerTexts(app), ["检测源"]);
        const field = await waitForXPath(app, "//main//textarea[not(@aria-hidden)]", "the input field");
        assert.equal(await elementProperty(app, field, "placeholder"), "请输入要检查的数据");
        assert.equal((await app.invoke("ctx.snapshot")).fields.language, "zh");

        // And back: Save with English switches the frame at once again.
        await openMenuEntry(app, "系统设置");
        await openLabelledSelect(app, "语言");
        await chooseOption(app, "English");
        await app.click(await button(app, "保存", "//main"));
        assert.deepEqual(await settled(() => menuTexts(app), englishMenu), englishMenu);
        assert.deepEqual(await headerTexts(app), ["System Settings"]);
        assert.equal(JSON.parse(await storedSettings(app)).language, "en");
      });
    }));

  test("typed values are read by the field rules and stored as shown", () =>
    withUser((user) =>
      withApp({ display: display.display, user }, async (app) => {
        await openMenuEntry(app, "System Settings");
        // Each field's whole text is replaced by native key presses, then saved.
        const cases = [
          { field: "settings-concurrent", typed: "12abc", shown: "12", key: "concurrent", stored: 12 },
          { field: "settings-concurrent", typed: "0", shown: "1", key: "concurrent", stored: 1 },
          { field: "settings-concurrent", typed: "", shown: "1", key: "concurrent", stored: 1 },
          { field: "settings-timeout", typed: "9000xyz", shown: "9000", key: "httpRequestTimeout", stored: 9000 },
          { field: "settings-timeout", typed: "", shown: "", key: "httpRequestTimeout", stored: null },
          { field: "settings-private-host", typed: " http://127.0.0.1:8089 ", shown: " http://127.0.0.1:8089 ", key: "privateHost", stored: " http://127.0.0.1:8089 " },
        ];
        for (const { field, typed, shown, key, stored } of cases) {
          const input = await waitForXPath(app, `//input[@id="${field}"]`, "the field " + field);
          await app.click(input);
          // Ctrl+A, then the text in a call of its own: the driver drops
          // the keys that follow the release of a modifier in one call.
          await app.type(input, "\uE009a\uE000");
          await app.type(input, typed === "" ? "\uE003" : typed);
          assert.equal(await elementProperty(app, input, "value"), shown, `${field} after typing ${JSON.stringify(typed)}`);
          await app.click(await button(app, "Save", "//main"));
          const saved = await eventually(async () => {
            const text = await storedSettings(app);
            return text !== null && JSON.parse(text)[key] === stored ? JSON.parse(text) : undefined;
          }, `${key} stored as ${JSON.stringify(stored)}`);
          assert.deepEqual(Object.keys(saved), ["httpRequestTimeout", "customLink", "concurrent", "language", "privateHost", "playerSource"]);
        }
      }),
    ));

  test("custom links from the dialog reach the public-source page after Save and not before", async () => {
    const server = await startPlaylistServer({ "/sports.m3u": readFileSync(join(fixtures, "sports.m3u"), "utf8") });
    const links = [
      ["star movies", server.url("/movies.m3u")],
      ["star plus", server.url("/sports.m3u")],
    ];
    try {
      await withUser((user) =>
        withApp({ display: display.display, user }, async (app) => {
          await openMenuEntry(app, "System Settings");
          await addCustomLinks(app, links.map(([name, url]) => `${name},${url}`));
          assert.deepEqual(await customLinkLines(app), links.map(([name, url]) => `- ${name} - ${url}`));

          // Not saved: the public-source page offers the built-in entries only,
          // and the settings page shows the stored (empty) list again.
          await openMenuEntry(app, "Public Source");
          assert.deepEqual(await openLabelledSelect(app, "Please select the source"), builtInSources);
          await chooseOption(app, "🇯🇵 Japan");
          await openMenuEntry(app, "System Settings");
          assert.deepEqual(await customLinkLines(app), []);

          await addCustomLinks(app, links.map(([name, url]) => `${name},${url}`));
          await app.click(await button(app, "Save", "//main"));
          assert.deepEqual(await settled(() => textsOf(app, ".MuiSnackbar-root"), ["The save was successful"]), ["The save was successful"]);
          assert.deepEqual(JSON.parse(await storedSettings(app)).customLink, links.map(([name, url]) => ({ name, url })));

          await openMenuEntry(app, "Public Source");
          assert.deepEqual(await openLabelledSelect(app, "Please select the source"), [...builtInSources, "star movies", "star plus"]);
          // The entry carries its link: Next loads the playlist it names.
          await chooseOption(app, "star plus");
          await app.click(await button(app, "Next Step", "//main"));
          await eventually(async () => ((await path(app)) === "/detail" ? true : undefined), "the detail page");
          const rows = (await app.invoke("ctx.snapshot")).showM3uBody.replace;
          assert.deepEqual(rows.map((row) => row.name), ["Shared Channel", "Sports One", "Sports Two"]);
          assert.deepEqual(server.requests, ["/sports.m3u"]);
        }),
      );
    } finally {
      await server.close();
    }
  });
});
