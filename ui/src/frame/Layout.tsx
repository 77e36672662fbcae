// The main window's frame: the fixed side bar with the logo and the menu, and
// the page area with the title strip, the page header and the routed page.
import { Tooltip } from "@mui/material";
import { useState } from "react";
import { Outlet, useLocation, useNavigate } from "react-router-dom";
import { appVersion, homePageUrl, logoPath } from "./appInfo";
import { headerStateForPath, initialHeaderState, type HeaderState, type MenuEntry } from "./menu";
import { PageHeader } from "./PageHeader";
import { SideMenu } from "./SideMenu";
import { TitleBar } from "./TitleBar";

/** Keeps the header state in step with the address, including the address the frame starts on. */
function useHeaderState(): [HeaderState, (entry: MenuEntry) => void] {
  const { pathname } = useLocation();
  const [tracked, setTracked] = useState(() => ({
    path: pathname,
    header: headerStateForPath(initialHeaderState, pathname),
  }));
  let current = tracked;
  if (tracked.path !== pathname) {
    current = { path: pathname, header: headerStateForPath(tracked.header, pathname) };
    setTracked(current);
  }
  return [current.header, (entry) => setTracked({ path: pathname, header: entry })];
}

function LogoBlock() {
  return (
    <Tooltip title="帮忙点个star!!!">
      <div className="logo-block" onClick={() => window.open(homePageUrl, "_blank")}>
        <img src={logoPath} alt="streamsift" style={{ height: 60 }} />
        <p>{"streamsift@" + appVersion}</p>
      </div>
    </Tooltip>
  );
}

export function Layout() {
  const navigate = useNavigate();
  const [header, setHeader] = useHeaderState();

  const openEntry = (entry: MenuEntry) => {
    setHeader(entry);
    navigate(entry.uri);
  };

  return (
    <>
      <nav className="side-bar">
        <LogoBlock />
        <SideMenu onSelect={openEntry} />
      </nav>
      <main className="page-area">
        <TitleBar />
        {header.showHeader && "name" in header && <PageHeader name={header.name} />}
        <Outlet />
      </main>
    </>
  );
}
