/*
 * Copies the folder GLib names, whose string stays GLib's, and completes it: /data/Downloads
 * becomes /data/Downloads/, while null or empty text is an error.
 */
#include "host/downloads_dir.h"

#include <glib.h>

#include <string_view>

namespace streamsift::host {

std::expected<std::string, std::string> downloadsDirFrom(const char* folder) {
    if (folder == nullptr || *folder == '\0') {
        return std::unexpected(std::string("unable to determine base dir path"));
    }
    std::string path(folder);
    if (!path.ends_with('/')) {
        path += '/';
    }
    return path;
}

std::expected<std::string, std::string> downloadsDir() {
    return downloadsDirFrom(g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD));
}

} // namespace streamsift::host
