/*
 * Splits a suggested path into the folder and file name for a save dialog.
 */
#include "host/save_dialog_start.h"

namespace streamsift::host {

SaveDialogStart saveDialogStart(std::string_view defaultPath,
                                const std::function<bool(const std::string&)>& isFolder) {
    std::string path(defaultPath);
    if (path.empty()) {
        return {};
    }
    if (isFolder(path)) {
        return {std::move(path), ""};
    }
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {"", std::move(path)};
    }
    // "/home/list.m3u" gives "/home" and "list.m3u"; "/list.m3u" keeps "/" as its folder instead
    // of an empty text.
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

} // namespace streamsift::host
