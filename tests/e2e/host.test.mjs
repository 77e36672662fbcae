// The desktop host end to end: the real window under Xvfb, driven by
// WebKitWebDriver through the app's --automation mode.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import http from "node:http";
import { readFileSync, existsSync } from "node:fs";
import { join } from "node:path";
import { App, appOrigin, makeUser, repoRoot, startDisplay, windowGeometry, windowsTitled } from "./lib/app.mjs";
import { eventually, webViewHelpersEnded } from "./lib/processes.mjs";

const logoPath = "/assets/icon.4e1773d2.png";

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

// One app for a user, stopped with everything it started after the test.
async function withApp(run, { user = makeUser(), keepUser = false, ...options } = {}) {
  const app = await App.start({ display: display.display, user, ...options });
  try {
    await run(app, user);
  } finally {
    await app.stop();
    if (!keepUser) {
      user.remove();
    }
  }
}

describe("the main window", () => {
  test("opens titled streamsift-desktop, 1024 by 800, on the app scheme", () =>
    withApp(async (app) => {
      const [windowId, ...others] = await windowsTitled(display.display, "streamsift-desktop");
      assert.ok(windowId, "a native window titled streamsift-desktop");
      assert.deepEqual(others, []);
      const geometry = await windowGeometry(display.display, windowId);
      assert.equal(geometry.WIDTH, "1024");
      assert.equal(geometry.HEIGHT, "800");
      assert.equal(await app.session.url(), appOrigin + "/");
    }));

  test("answers the fixed commands and names unknown ones", () =>
    withApp(async (app) => {
      assert.equal(await app.invoke("now_mod"), 1);
      assert.equal(await app.invoke("now_mod", { ignored: true }), 1);
      assert.equal(await app.invoke("now_system"), 0);
      assert.equal(await app.invoke("os_type"), "Linux");
      for (const name of ["now_mods", "NOW_MOD", "no_such_command"]) {
        assert.deepEqual(await app.call(name), { ok: false, error: `command ${name} not found` });
      }
    }));

  test("answers the Downloads folder of the desktop's user directories", () =>
    withApp(async (app, user) => {
      assert.equal(await app.invoke("downloads_dir"), user.downloads + "/");
    }));

  test("writes text files directly inside Downloads only", () =>
    withApp(async (app, user) => {
      const inside = join(user.downloads, "streamsift-file-1.m3u");
      assert.equal(await app.invoke("write_text_file", { path: inside, text: "#EXTM3U\n中文\n" }), null);
      assert.equal(user.readDownload("streamsift-file-1.m3u"), "#EXTM3U\n中文\n");
      for (const path of [join(user.downloads, "sub/list.m3u"), join(user.downloads, ".hidden"), join(user.home, "list.m3u")]) {
        assert.deepEqual(await app.call("write_text_file", { path, text: "x" }), {
          ok: false,
          error: "path not allowed on the configured scope: " + path,
        });
      }
    }));
});

describe("the app scheme", () => {
  test("serves the page document for every route", () =>
    withApp(async (app) => {
      const document = await app.session.executeAsync(
        "const done = arguments[0]; fetch('/index.html').then((r) => r.text()).then(done);",
      );
      assert.match(document, /<div id="root"><\/div>/);
      // "/detail" without rows moves on to "/check" at once, so the address is
      // checked only for routes that stay; every route is fetched below.
      for (const path of ["/", "/detail", "/watch/single?x=1"]) {
        await app.navigate(path);
        if (path !== "/detail") {
          assert.equal(await app.session.url(), appOrigin + path);
        }
        const page = await app.session.execute(
          "return { protocol: location.protocol, html: document.documentElement.outerHTML.length, root: !!document.getElementById('root'), secure: window.isSecureContext };",
        );
        assert.deepEqual({ ...page, html: page.html > 0 }, { protocol: "streamsift:", html: true, root: true, secure: true });
        const served = await app.session.executeAsync(
          "const [path, done] = arguments; fetch(path).then((r) => r.text()).then(done);",
          path,
        );
        assert.equal(served, document, path);
      }
    }));

  test("serves the logo byte for byte", () =>
    withApp(async (app) => {
      const served = await app.session.executeAsync(
        `const [path, done] = arguments;
         fetch(path).then(async (r) => {
           const bytes = new Uint8Array(await r.arrayBuffer());
           let text = "";
           for (const byte of bytes) text += String.fromCharCode(byte);
           done({ type: r.headers.get("content-type"), base64: btoa(text) });
         });`,
        logoPath,
      );
      const expected = readFileSync(join(repoRoot, "ui/public", logoPath));
      assert.equal(served.type, "image/png");
      const bytes = Buffer.from(served.base64, "base64");
      assert.ok(bytes.equals(expected), "the served logo equals ui/public" + logoPath);
      assert.deepEqual([bytes.readUInt32BE(16), bytes.readUInt32BE(20)], [472, 484]);
    }));

  test("refuses navigation to an outside origin", async () => {
    let requests = 0;
    const server = http.createServer((request, response) => {
      requests += 1;
      response.end("<html><body>outside</body></html>");
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    const outside = `http://127.0.0.1:${server.address().port}/`;
    try {
      await withApp(async (app) => {
        await app.session.execute("location.href = arguments[0];", outside);
        await app.session.execute("const frame = document.createElement('iframe'); frame.src = arguments[0]; document.body.append(frame);", outside);
        // The channel still answers from the app page: nothing replaced it.
        assert.equal(await app.invoke("now_mod"), 1);
        assert.equal(await app.session.url(), appOrigin + "/");
        assert.equal(requests, 0);
      });
    } finally {
      server.close();
    }
  });
});

describe("persistence", () => {
  test("localStorage survives a restart for the same user", async () => {
    const user = makeUser();
    try {
      await withApp(async (app) => {
        await app.session.execute("localStorage.setItem('e2e-persisted', arguments[0]);", "kept across runs");
        await app.closeCurrentWindow();
        assert.equal(await app.waitForExit(), 0);
        await webViewHelpersEnded(app.driver.child.pid);
      }, { user, keepUser: true, recordExit: true });
      assert.ok(existsSync(join(user.dataHome, "com.quillory.streamsift")), "the data folder exists");
      await withApp(async (app) => {
        assert.equal(await app.session.execute("return localStorage.getItem('e2e-persisted');"), "kept across runs");
      }, { user, keepUser: true });
    } finally {
      user.remove();
    }
  });
});

describe("WebDriver input", () => {
  test("native clicks and typing reach the page", () =>
    withApp(async (app) => {
      await app.session.execute(
        `const input = document.createElement('input');
         input.id = 'e2e-input';
         input.style = 'position:fixed;top:300px;left:400px;width:300px;height:40px;z-index:1000';
         window.e2eClicks = 0;
         input.addEventListener('click', () => { window.e2eClicks += 1; });
         document.body.append(input);`,
      );
      const input = await app.find("#e2e-input");
      await app.click(input);
      await app.type(input, "hello 世界");
      assert.deepEqual(await app.session.execute("return [window.e2eClicks, document.getElementById('e2e-input').value, document.activeElement.id];"), [1, "hello 世界", "e2e-input"]);
    }));
});

describe("windows", () => {
  const watchWindow = { label: "watch", url: "/watch/single?platform=Linux&url=http%3A%2F%2F127.0.0.1%2Fa.m3u8", title: "Channel", width: 1024, height: 600, skipTaskbar: true, decorations: false };

  test("opens the watch window once and delivers broadcast events to it", () =>
    withApp(async (app) => {
      await app.session.execute("window.e2eWindows = []; window.streamsift.on('windows', (labels) => window.e2eWindows.push(labels));");
      assert.equal(await app.invoke("is_window_open", { label: "watch" }), false);
      assert.equal(await app.invoke("open_window", watchWindow), null);
      assert.equal(await app.invoke("is_window_open", { label: "watch" }), true);
      const again = await app.call("open_window", watchWindow);
      assert.equal(again.ok, false);
      assert.match(again.error, /\bwatch\b/);
      assert.deepEqual(await app.session.execute("return window.e2eWindows;"), [["main", "watch"]]);

      const [watchId] = await windowsTitled(display.display, "Channel");
      const geometry = await windowGeometry(display.display, watchId);
      assert.deepEqual([geometry.WIDTH, geometry.HEIGHT], ["1024", "600"]);

      const main = await app.session.windowHandle();
      await app.switchToWindowAt("/watch/single");
      await app.waitForChannel();
      await app.session.execute("window.e2eEvents = []; window.streamsift.on('event', (event) => window.e2eEvents.push(event));");
      await app.session.switchToWindow(main);
      const payload = { data: { index: 3, name: "Channel", url: "http://127.0.0.1/b.m3u8" } };
      assert.equal(await app.invoke("broadcast_event", { name: "changeWatchUrl", payload }), null);
      await app.switchToWindowAt("/watch/single");
      const events = await eventually(async () => {
        const seen = await app.session.execute("return window.e2eEvents;");
        return seen.length > 0 ? seen : undefined;
      }, "the event in the watch window");
      assert.deepEqual(events, [{ name: "changeWatchUrl", payload }]);
    }));

  test("the process outlives the main window while the watch window is open, then exits 0", () =>
    withApp(async (app) => {
      await app.invoke("open_window", watchWindow);
      const main = await app.session.windowHandle();
      await app.closeCurrentWindow();
      await eventually(async () => ((await app.session.windowHandles()).includes(main) ? undefined : true), "the main window to close");
      await app.switchToWindowAt("/watch/single");
      assert.equal(await app.invoke("is_window_open", { label: "main" }), false);
      assert.equal(app.hasExited(), false, "the app is still running");
      await app.closeCurrentWindow();
      assert.equal(await app.waitForExit(), 0);
    }, { recordExit: true }));
});
