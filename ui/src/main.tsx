import { createRoot } from "react-dom/client";
import { BrowserRouter } from "react-router-dom";
import { App } from "./App";
import { connectStore, throttleToFrames } from "./bridge/mainContext";
import "./frame/frame.css";
import { startWindow } from "./startUp";

const store = connectStore(throttleToFrames());
createRoot(document.getElementById("root")!).render(
  <BrowserRouter>
    <App store={store} />
  </BrowserRouter>,
);
startWindow(store, window.localStorage);
