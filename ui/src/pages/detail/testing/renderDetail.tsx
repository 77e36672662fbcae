// Renders a piece of the detail page inside a window's store, translator and
// router, against a FakeDetailContext.
import { render, waitFor } from "@testing-library/react";
import type { ReactElement } from "react";
import { I18nextProvider } from "react-i18next";
import { MemoryRouter, Route, Routes } from "react-router-dom";
import { setChannel } from "../../../bridge/channel";
import { connectStore, MainContextProvider } from "../../../bridge/mainContext";
import type { MainContextStore } from "../../../bridge/store";
import { translator } from "../../../i18n";
import { PathProbe } from "../../../test/renderApp";
import type { FakeDetailContext } from "./fakeDetailContext";

export { currentPath } from "../../../test/renderApp";

/** Renders `element` at "/detail"; "/check" shows a marker so a redirect can be seen. */
export async function renderDetail(context: FakeDetailContext, element: ReactElement) {
  setChannel(context.channel);
  const store: MainContextStore = connectStore();
  // The snapshot that connectStore asked for must be in the mirror before the page opens.
  await waitFor(() => {
    if (store.currentVersion() === null) throw new Error("no snapshot yet");
  });
  const rendered = render(
    <MainContextProvider store={store}>
      <I18nextProvider i18n={translator}>
        <MemoryRouter initialEntries={["/detail"]}>
          <Routes>
            <Route path="/detail" element={element} />
            <Route path="/check" element={<p>input page</p>} />
          </Routes>
          <PathProbe />
        </MemoryRouter>
      </I18nextProvider>
    </MainContextProvider>,
  );
  return { ...rendered, store };
}
