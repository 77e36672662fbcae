// Which address shows which page. The player window's "/watch/single" stands
// alone; every other page sits in the main window's frame.
import { Route, Routes } from "react-router-dom";
import { CheckInputPage } from "../pages/check/CheckInputPage";
import { DetailPage } from "../pages/detail/DetailPage";
import { PublicSourcePage } from "../pages/public/PublicSourcePage";
import { SettingsPage } from "../pages/settings/SettingsPage";
import { TaskPage } from "../pages/task/TaskPage";
import { SingleWatchPage } from "../pages/watch/SingleWatchPage";
import { WatchPage } from "../pages/watch/WatchPage";
import { Layout } from "./Layout";

export function AppRoutes() {
  return (
    <Routes>
      <Route element={<Layout />}>
        <Route path="/" element={<CheckInputPage />} />
        <Route path="/check" element={<CheckInputPage />} />
        <Route path="/detail" element={<DetailPage />} />
        <Route path="/public" element={<PublicSourcePage />} />
        <Route path="/watch" element={<WatchPage />} />
        <Route path="/task" element={<TaskPage />} />
        <Route path="/settings" element={<SettingsPage />} />
      </Route>
      <Route path="/watch/single" element={<SingleWatchPage />} />
    </Routes>
  );
}
