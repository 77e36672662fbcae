#pragma once

#include <expected>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace streamsift::host {

// Where the write-text-file service may write: files directly inside the
// Downloads folder (not in its subfolders, not names that begin with a dot,
// letters compared without case), and any path the user chose in a save
// dialog during this run. A path with a ".." component is never allowed.
class WriteScope {
public:
    // Refusals carry "path not allowed on the configured scope: " + path.
    std::expected<void, std::string> check(std::string_view path,
                                           const std::optional<std::string>& downloadsDir) const;
    void allowChosen(std::string path);

private:
    std::set<std::string, std::less<>> chosen_;
};

} // namespace streamsift::host
