// Finding, reading and driving the interface's elements in the end-to-end
// tests. Elements are found the way a user finds them, by their visible text
// or accessible name, and pressed with WebDriver's native clicks.
import { App } from "./app.mjs";
import { eventually } from "./processes.mjs";

const elementKey = "element-6066-11e4-a52e-4f735466cecf";

// Starts the app for `user`, runs `run(app)` and stops the app with everything
// it started, whether `run` succeeded or not. The user's folders stay.
export async function withApp({ display, user, ...options }, run) {
  const app = await App.start({ display, user, ...options });
  try {
    return await run(app);
  } finally {
    await app.stop();
  }
}

// An XPath string literal for any text: XPath 1.0 has no escapes, so a text
// holding both kinds of quote is written as concat() of pieces.
export function xpathLiteral(text) {
  if (!text.includes('"')) return `"${text}"`;
  if (!text.includes("'")) return `'${text}'`;
  return "concat(" + text.split('"').map((piece) => `"${piece}"`).join(`, '"', `) + ")";
}

export async function findAll(app, value, using = "css selector") {
  const found = await app.session.command("POST", "/elements", { using, value });
  return found.map((element) => element[elementKey]);
}

// The first element an XPath names, once the page shows one.
export function waitForXPath(app, xpath, what = xpath) {
  return eventually(async () => (await findAll(app, xpath, "xpath"))[0], what);
}

// The button whose visible text (or accessible name) is `text`, inside the
// element that `within` names (an XPath, the whole document by default).
export function button(app, text, within = "") {
  const literal = xpathLiteral(text);
  return waitForXPath(
    app,
    `${within}//*[self::button or @role="button"][normalize-space(.)=${literal} or @aria-label=${literal}]`,
    `a button "${text}"`,
  );
}

// The rendered text of an element, as WebDriver reads it.
export function elementText(app, element) {
  return app.session.command("GET", `/element/${element}/text`);
}

// A DOM property of an element (value, placeholder, disabled ...).
export function elementProperty(app, element, name) {
  return app.session.command("GET", `/element/${element}/property/${name}`);
}

// The trimmed texts of the elements a CSS selector names, in document order.
export function textsOf(app, selector) {
  return app.session.execute(
    "return [...document.querySelectorAll(arguments[0])].map((element) => element.textContent.trim());",
    selector,
  );
}

// Waits until `read()` gives a value equal (as JSON) to `expected`, and gives
// the last value read otherwise, so that the caller's assertion shows it.
export async function settled(read, expected, limit = 10000) {
  const wanted = JSON.stringify(expected);
  let last;
  try {
    await eventually(async () => {
      last = await read();
      return JSON.stringify(last) === wanted ? true : undefined;
    }, "a settled value", limit);
  } catch {
    // The caller's assertion reports the difference.
  }
  return last;
}

// Types `text` into an element with native key presses. WebDriver reads a
// line feed as no key at all, so each line break is sent as the Enter key.
export function typeText(app, element, text) {
  return app.type(element, text.replaceAll("\n", "\uE007"));
}

// The path of the current window's page address.
export async function path(app) {
  return new URL(await app.session.url()).pathname;
}
