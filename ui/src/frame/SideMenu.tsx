import { List, ListItem, ListItemButton, ListItemIcon, ListItemText } from "@mui/material";
import { useCtx } from "../bridge/mainContext";
import { useTranslate } from "../i18n";
import { entriesForMode, type MenuEntry } from "./menu";

export function SideMenu({ onSelect }: { onSelect: (entry: MenuEntry) => void }) {
  const t = useTranslate();
  const nowMod = useCtx("nowMod");
  return (
    <List disablePadding>
      {entriesForMode(nowMod).map((entry) => (
        <ListItem key={entry.uri} disablePadding>
          <ListItemButton onClick={() => onSelect(entry)}>
            <ListItemIcon>
              <entry.icon />
            </ListItemIcon>
            <ListItemText primary={t(entry.name)} />
          </ListItemButton>
        </ListItem>
      ))}
    </List>
  );
}
