// The icons of a table row as plain SVG elements, made once: the same shapes
// as the interface kit's icons, without a component to mount for each row.
import type { ReactNode } from "react";
import type { RowStatus } from "../../bridge/types";

function icon(...shapes: ReactNode[]): ReactNode {
  return (
    <svg className="ChannelIcon" focusable="false" aria-hidden="true" viewBox="0 0 24 24">
      {shapes}
    </svg>
  );
}

const eyes = [<circle key="right" cx="15.5" cy="9.5" r="1.5" />, <circle key="left" cx="8.5" cy="9.5" r="1.5" />];

export const emptyBoxIcon = icon(
  <path key="box" d="M19 5v14H5V5h14m0-2H5c-1.1 0-2 .9-2 2v14c0 1.1.9 2 2 2h14c1.1 0 2-.9 2-2V5c0-1.1-.9-2-2-2z" />,
);

export const checkedBoxIcon = icon(
  <path
    key="box"
    d="M19 3H5c-1.11 0-2 .9-2 2v14c0 1.1.89 2 2 2h14c1.11 0 2-.9 2-2V5c0-1.1-.89-2-2-2zm-9 14l-5-5 1.41-1.41L10 14.17l7.59-7.59L19 8l-9 9z"
  />,
);

export const tvIcon = icon(
  <path key="tv" d="M21 3H3c-1.1 0-2 .9-2 2v12c0 1.1.9 2 2 2h5v2h8v-2h5c1.1 0 1.99-.9 1.99-2L23 5c0-1.1-.9-2-2-2m0 14H3V5h18z" />,
);

/** The face of each check result: not checked yet, answered, failed. */
export const statusIcons: Record<RowStatus, ReactNode> = {
  0: icon(<path key="rule" fillRule="evenodd" d="M4 11h16v2H4z" />),
  1: icon(
    ...eyes,
    <path
      key="smile"
      d="M11.99 2C6.47 2 2 6.48 2 12s4.47 10 9.99 10C17.52 22 22 17.52 22 12S17.52 2 11.99 2M12 20c-4.42 0-8-3.58-8-8s3.58-8 8-8 8 3.58 8 8-3.58 8-8 8m0-2.5c2.33 0 4.32-1.45 5.12-3.5h-1.67c-.69 1.19-1.97 2-3.45 2s-2.75-.81-3.45-2H6.88c.8 2.05 2.79 3.5 5.12 3.5"
    />,
  ),
  2: icon(
    ...eyes,
    <path
      key="frown"
      d="M11.99 2C6.47 2 2 6.48 2 12s4.47 10 9.99 10C17.52 22 22 17.52 22 12S17.52 2 11.99 2M12 20c-4.42 0-8-3.58-8-8s3.58-8 8-8 8 3.58 8 8-3.58 8-8 8m0-6c-2.33 0-4.32 1.45-5.12 3.5h1.67c.69-1.19 1.97-2 3.45-2s2.75.81 3.45 2h1.67c-.8-2.05-2.79-3.5-5.12-3.5"
    />,
  ),
};
