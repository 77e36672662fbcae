import "@testing-library/jest-dom/vitest";
import { cleanup } from "@testing-library/react";
import { afterEach } from "vitest";
import { setChannel } from "../bridge/channel";
import { translator } from "../i18n";

afterEach(async () => {
  cleanup();
  setChannel(null);
  window.localStorage.clear();
  await translator.changeLanguage("en");
});
