/*
 * Decides whether a path may be written, working on its text alone without looking at the file
 * system. Chosen paths must match exactly, while the Downloads rule compares the parent folder
 * without case.
 */
#include "host/write_scope.h"

#include <glib.h>

#include <algorithm>
#include <memory>
#include <ranges>

namespace streamsift::host {
namespace {

// Compares whole components: "/a/../b" is caught, but "/a..b" is not.
bool hasParentComponent(std::string_view path) {
    return std::ranges::any_of(path | std::views::split('/'),
                               [](auto component) { return std::string_view(component) == ".."; });
}

std::string caseFolded(std::string_view text) {
    const std::unique_ptr<gchar, decltype(&g_free)> folded(
        g_utf8_casefold(text.data(), static_cast<gssize>(text.size())), &g_free);
    return folded.get();
}

// "$DOWNLOAD/*": a name that begins with no dot, directly inside the folder.
bool directlyInside(std::string_view path, std::string_view folder) {
    // Trailing slashes go, so that "/dl/" equals the parent "/dl" of "/dl/x.m3u"; a lone "/" must
    // stay.
    while (folder.size() > 1 && folder.ends_with('/')) {
        folder.remove_suffix(1);
    }
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        return false;
    }
    const std::string_view name = path.substr(slash + 1);
    const std::string_view parent = slash == 0 ? std::string_view("/") : path.substr(0, slash);
    return !name.empty() && !name.starts_with('.') && caseFolded(parent) == caseFolded(folder);
}

} // namespace

std::expected<void, std::string> WriteScope::check(std::string_view path,
                                                   const std::optional<std::string>& downloadsDir) const {
    // The ".." test comes first and applies to both rules, so even a path recorded by allowChosen
    // is refused if it has such a component.
    const bool allowed = !hasParentComponent(path) &&
                         (chosen_.contains(path) || (downloadsDir && directlyInside(path, *downloadsDir)));
    if (!allowed) {
        return std::unexpected("path not allowed on the configured scope: " + std::string(path));
    }
    return {};
}

void WriteScope::allowChosen(std::string path) {
    chosen_.insert(std::move(path));
}

} // namespace streamsift::host
