import { I18nextProvider } from "react-i18next";
import type { MainContextStore } from "./bridge/store";
import { MainContextProvider } from "./bridge/mainContext";
import { AppRoutes } from "./frame/AppRoutes";
import { translator } from "./i18n";

/** Everything a window's page draws, inside the window's MainContext and translator; the router comes from outside. */
export function App({ store }: { store: MainContextStore }) {
  return (
    <MainContextProvider store={store}>
      <I18nextProvider i18n={translator}>
        <AppRoutes />
      </I18nextProvider>
    </MainContextProvider>
  );
}
