// The records that cross the message channel, as the window's MainContext
// publishes them.

/** Check status of a row: 0 not yet checked, 1 available, 2 unavailable. */
export type RowStatus = 0 | 1 | 2;

export interface VideoInfo {
  width: number;
  height: number;
  codec: string;
}

export interface AudioInfo {
  codec: string;
  channels: number;
}

/**
 * One channel row as published: the fields of the core's row that the page
 * reads. The others stay in the core, since 100 000 rows cross as one text.
 */
export interface M3uRow {
  index: number;
  url: string;
  groupTitle: string;
  tvgLogo: string;
  name: string;
  status: RowStatus;
  checked: boolean;
  video: VideoInfo | null;
  audio: AudioInfo | null;
}

export interface CustomLink {
  name: string;
  url?: string;
}

/** The user's settings record; a stored record may lack any key. */
export interface Settings {
  httpRequestTimeout?: number | null;
  customLink?: CustomLink[];
  concurrent?: number | null;
  language?: string;
  privateHost?: string;
  playerSource?: string;
}

export interface GroupEntry {
  key: string;
  checked: boolean;
}

export interface ResolutionEntry {
  name: string;
  value: string;
  checked: boolean;
}

export interface LanguageEntry {
  code: string;
  name: string;
}

export interface PlayTypeEntry {
  name: string;
  value: string;
}

/** The fields of MainContext that the window's page mirrors. */
export interface PublishedState {
  exportDataStr: string;
  exportData: M3uRow[];
  uGroups: GroupEntry[];
  videoResolution: ResolutionEntry[];
  settings: Settings;
  showM3uBody: M3uRow[];
  handleMod: number;
  hasCheckedCount: number;
  headerHeight: number;
  checkUrlMod: number;
  nowMod: number;
  nowPlatform: string;
  language: string;
  languageList: LanguageEntry[];
  videoPlayTypes: PlayTypeEntry[];
}

export type FieldName = keyof PublishedState;

/** How a patch changes the shown rows: a new list, rows changed in place, or rows taken out. */
/** `rest`: how many rows of a list sent in parts are still to come (ask with `ctx.moreRows`). */
export type RowsChange =
  | { replace: M3uRow[]; rest?: number }
  | { append: M3uRow[]; rest?: number }
  | { update: M3uRow[] }
  | { remove: number[] };

export interface Patch {
  version: number;
  fields?: Partial<Omit<PublishedState, "showM3uBody">>;
  showM3uBody?: RowsChange;
}

/** The change record of `updateDataByIndex`: only the fields present are applied. */
export interface RowChange {
  name?: string;
  url?: string;
  tvgLogo?: string;
  groupTitle?: string;
}

export interface BroadcastEvent {
  name: string;
  payload: unknown;
}

export interface SaveDialogOptions {
  defaultPath: string;
  filters: { name: string; extensions: string[] }[];
}

export interface OpenWindowOptions {
  label: string;
  url: string;
  title: string;
  width: number;
  height: number;
  skipTaskbar: boolean;
  decorations: boolean;
}
