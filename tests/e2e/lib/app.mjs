// Shared helpers of the end-to-end tests: a virtual display, a fresh user
// (home and XDG folders with a Downloads folder), and the real app started
// and driven by WebKitWebDriver.
import { mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { eventually, freePort, startGroup } from "./processes.mjs";
import { WebDriverSession } from "./webdriver.mjs";

export const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), "../../..");
export const appBinary = process.env.STREAMSIFT_BIN ?? join(repoRoot, "build/bin/streamsift");
export const appOrigin = "streamsift://localhost";

// An Xvfb server on a display number of its own choosing.
export async function startDisplay() {
  const server = startGroup("Xvfb", ["-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"], {
    stdio: ["ignore", "ignore", "pipe", "pipe"],
  });
  const number = await new Promise((resolvePromise, reject) => {
    server.child.stdio[3].once("data", (chunk) => resolvePromise(chunk.toString().trim()));
    server.exited.then(() => reject(new Error("Xvfb did not start: " + server.output())));
  });
  return { display: ":" + number, stop: () => server.stop() };
}

// A fresh user: HOME and the XDG folders, with user-dirs.dirs naming a
// Downloads folder. Keep the same object to restart the app for the same user.
export function makeUser() {
  const root = mkdtempSync(join(tmpdir(), "streamsift-e2e-"));
  const dirs = {
    root,
    home: join(root, "home"),
    dataHome: join(root, "home/.local/share"),
    configHome: join(root, "home/.config"),
    cacheHome: join(root, "home/.cache"),
    runtimeDir: join(root, "runtime"),
    downloads: join(root, "home/Downloads"),
  };
  for (const dir of [dirs.home, dirs.configHome, dirs.cacheHome, dirs.downloads]) {
    mkdirSync(dir, { recursive: true });
  }
  mkdirSync(dirs.runtimeDir, { mode: 0o700 });
  writeFileSync(join(dirs.configHome, "user-dirs.dirs"), 'XDG_DOWNLOAD_DIR="$HOME/Downloads"\n');
  return {
    ...dirs,
    env: {
      HOME: dirs.home,
      XDG_DATA_HOME: dirs.dataHome,
      XDG_CONFIG_HOME: dirs.configHome,
      XDG_CACHE_HOME: dirs.cacheHome,
      XDG_RUNTIME_DIR: dirs.runtimeDir,
      NO_AT_BRIDGE: "1",
    },
    readDownload: (name) => readFileSync(join(dirs.downloads, name), "utf8"),
    hasDownload: (name) => existsSync(join(dirs.downloads, name)),
    remove: () => rmSync(root, { recursive: true, force: true }),
  };
}

export class App {
  constructor(driver, session, display, exitFile) {
    this.driver = driver;
    this.session = session;
    this.display = display;
    this.exitFile = exitFile;
  }

  // Starts WebKitWebDriver (inside a D-Bus session of its own), which starts
  // the app with --automation, and waits for the main window's page. With
  // recordExit the app runs under a wrapper that records its exit status,
  // for waitForExit().
  static async start({ display, user, binary = appBinary, env = {}, recordExit = false }) {
    const exitFile = recordExit ? join(user.root, `exit-status-${Date.now()}`) : undefined;
    if (recordExit) {
      env = { ...env, STREAMSIFT_BIN: binary, STREAMSIFT_EXIT_FILE: exitFile };
      binary = join(repoRoot, "tests/e2e/lib/record-exit");
    }
    const port = await freePort();
    const driver = startGroup("dbus-run-session", ["--", "WebKitWebDriver", `--port=${port}`], {
      env: { ...process.env, ...user.env, DISPLAY: display, ...env },
    });
    const base = `http://127.0.0.1:${port}`;
    await eventually(async () => {
      try {
        const status = await (await fetch(base + "/status")).json();
        return status.value?.ready ? true : undefined;
      } catch {
        return undefined;
      }
    }, "WebKitWebDriver to listen");
    let session;
    try {
      session = await WebDriverSession.create(base, {
        "webkitgtk:browserOptions": { binary, args: ["--automation"] },
      });
    } catch (error) {
      await driver.stop();
      throw new Error(error.message + "\n" + driver.output());
    }
    const app = new App(driver, session, display, exitFile);
    try {
      await session.setScriptTimeout(30000);
      await app.waitForChannel();
    } catch (error) {
      await app.stop();
      throw error;
    }
    return app;
  }

  // Waits until the current page is loaded and has the host's channel.
  waitForChannel() {
    return eventually(
      async () =>
        (await this.session.execute("return document.readyState === 'complete' && !!window.streamsift;")) || undefined,
      "the page and its channel",
    );
  }

  // Calls window.streamsift.invoke in the current window: {ok, value} or {ok: false, error}.
  call(command, args) {
    return this.session.executeAsync(
      `const [command, args, done] = arguments;
       window.streamsift.invoke(command, args).then(
         (value) => done({ ok: true, value }),
         (error) => done({ ok: false, error: error instanceof Error ? error.message : String(error) }));`,
      command,
      args,
    );
  }

  // The answer of a call that must succeed.
  async invoke(command, args) {
    const result = await this.call(command, args);
    if (!result.ok) {
      throw new Error(`${command} failed: ${result.error}`);
    }
    return result.value;
  }

  // Whether the app has exited (only for an app started with recordExit).
  hasExited() {
    return existsSync(this.exitFile);
  }

  // The app's exit status, once it has exited (only with recordExit).
  waitForExit() {
    return eventually(
      () => (this.hasExited() ? Number(readFileSync(this.exitFile, "utf8").trim()) : undefined),
      "the app to exit",
    );
  }

  // Closes the current window through the channel. The call is made after
  // the script has returned, since the page goes away with its window.
  closeCurrentWindow() {
    return this.session.execute("setTimeout(() => window.streamsift.invoke('window_close'), 200); return null;");
  }

  async navigate(path) {
    await this.session.navigate(appOrigin + path);
    await this.waitForChannel();
  }

  find(selector) {
    return this.session.find(selector);
  }

  click(element) {
    return this.session.click(element);
  }

  type(element, text) {
    return this.session.type(element, text);
  }

  // Switches WebDriver to the window whose page path starts with `path`.
  async switchToWindowAt(path) {
    return eventually(async () => {
      for (const handle of await this.session.windowHandles()) {
        await this.session.switchToWindow(handle);
        const url = await this.session.url();
        if (url.startsWith(appOrigin + path)) {
          return handle;
        }
      }
      return undefined;
    }, "a window at " + path);
  }

  // Ends the session and stops WebKitWebDriver and everything it started.
  async stop() {
    try {
      await this.session.delete();
    } catch {
      // The app may already have gone; stopping the driver is what matters.
    }
    return this.driver.stop();
  }
}

// The native windows of the display with this title, by xdotool.
export async function windowsTitled(display, title) {
  const search = startGroup("xdotool", ["search", "--name", `^${title}$`], {
    env: { ...process.env, DISPLAY: display },
  });
  await search.exited;
  return search.output().split("\n").filter(Boolean);
}

export async function windowGeometry(display, windowId) {
  const query = startGroup("xdotool", ["getwindowgeometry", "--shell", windowId], {
    env: { ...process.env, DISPLAY: display },
  });
  await query.exited;
  return Object.fromEntries(
    query.output().split("\n").filter(Boolean).map((line) => line.split("=")),
  );
}
