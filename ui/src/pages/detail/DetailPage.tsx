// Stand-in for the channel table: lists the loaded rows so the road from the
// input page can be followed end to end until the real table replaces it.
import { useCtx } from "../../bridge/mainContext";

export function DetailPage() {
  const rows = useCtx("showM3uBody");
  return (
    <ul data-testid="detail-rows">
      {rows.map((row) => (
        <li key={row.index}>
          {row.index} {row.name} {row.url}
        </li>
      ))}
    </ul>
  );
}
