// Facts about the application that the frame shows.

/** The interface's copy of the host's version number. */
export const appVersion = "4.0.3";

/** The project's home page; the host opens new-window requests in the system browser. */
export const homePageUrl = "https://streamsift.invalid/";

/** The logo, copied into the build under this fixed name. */
export const logoPath = "/assets/icon.4e1773d2.png";
