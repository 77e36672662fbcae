#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace streamsift::host {

// Where the save dialog opens and which name it fills in.
struct SaveDialogStart {
    std::string folder; // empty: the dialog's own default
    std::string name;   // empty: nothing filled in
    bool operator==(const SaveDialogStart&) const = default;
};

// A default path naming an existing folder opens that folder with no name;
// any other opens in its parent folder (when it has one) with its last
// component as the name.
SaveDialogStart saveDialogStart(std::string_view defaultPath,
                                const std::function<bool(const std::string&)>& isFolder);

} // namespace streamsift::host
