// The window's translation service. Keys are the screens' own texts, matched
// as whole strings: i18next's key and namespace separators are switched off
// because keys hold ".", ":" and "：", and there is no fallback language, so a
// key without an entry in the current table shows unchanged. Only the exact
// code is looked up: i18next would otherwise read "en-US" from the "en" table.
import i18next, { type i18n } from "i18next";
import { initReactI18next, useTranslation } from "react-i18next";
import { en } from "./en";
import { zh } from "./zh";

/** Keys that the screens translate although no table has an entry for them. */
type UntranslatedKey = "logoUrl" | "更换分组" | "导入";

export type TranslationKey = keyof typeof en | keyof typeof zh | UntranslatedKey;

export const defaultLanguage = "en";

export function createTranslator(): i18n {
  const instance = i18next.createInstance();
  void instance.use(initReactI18next).init({
    lng: defaultLanguage,
    fallbackLng: false,
    load: "currentOnly",
    resources: {
      en: { translation: en },
      zh: { translation: zh },
    },
    keySeparator: false,
    nsSeparator: false,
    interpolation: { escapeValue: false, skipOnVariables: true },
    returnNull: false,
    returnEmptyString: false,
    initAsync: false,
  });
  return instance;
}

/** The window's one translator; every window starts in English. */
export const translator = createTranslator();

/** Switches this window's language; an unknown code is accepted and shows every key as itself. */
export function applyLanguage(code: string): void {
  if (code && code !== translator.language) void translator.changeLanguage(code);
}

/** The translation function for drawing: redraws its component when the language changes. */
export function useTranslate(): (key: TranslationKey) => string {
  const { t } = useTranslation();
  return (key) => t(key) as string;
}
