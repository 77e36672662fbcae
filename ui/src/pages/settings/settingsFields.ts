// The settings page's rules for turning typed text into values, and for
// filling the page from a settings record.
import type { CustomLink, Settings } from "../../bridge/types";

/**
 * The whole decimal number at the start of the text: leading blanks and one
 * sign allowed, digits up to the first other character. Null when the text
 * does not begin with a number.
 */
export function parseLeadingNumber(text: string): number | null {
  const match = /^\s*([+-]?\d+)/.exec(text);
  return match ? Number.parseInt(match[1], 10) : null;
}

/** The timeout as typed: the leading number, or no number at all. */
export function parseTimeout(text: string): number | null {
  return parseLeadingNumber(text);
}

/** The batch size as typed: the leading number when it is at least 1, otherwise 1. */
export function parseConcurrency(text: string): number {
  const value = parseLeadingNumber(text);
  return value !== null && value >= 1 ? value : 1;
}

/** The links typed into the dialog: one a line, name and URL split at the first comma, nothing trimmed. */
export function parseCustomLinks(text: string): CustomLink[] {
  return text.split("\n").map((piece) => {
    const [name, url] = piece.split(",");
    return url === undefined ? { name } : { name, url };
  });
}

export interface SettingsForm {
  httpRequestTimeout: number | null;
  concurrent: number;
  language: string;
  customLink: CustomLink[];
  privateHost: string;
  playerSource: string;
}

/** The page's values from a record; a field that is absent or null takes its fallback. */
export function formFromSettings(settings: Settings): SettingsForm {
  return {
    httpRequestTimeout: settings.httpRequestTimeout ?? 8000,
    concurrent: settings.concurrent ?? 1,
    language: settings.language ?? "en",
    customLink: [...(settings.customLink ?? [])],
    privateHost: settings.privateHost ?? "",
    playerSource: settings.playerSource ?? "",
  };
}

/** The record Save hands to MainContext: exactly six fields, in the record's order. */
export function settingsFromForm(form: SettingsForm): Settings {
  return {
    httpRequestTimeout: form.httpRequestTimeout,
    customLink: form.customLink,
    concurrent: form.concurrent,
    language: form.language,
    privateHost: form.privateHost,
    playerSource: form.playerSource,
  };
}
