/*
 * Sorts addresses by scheme, so that a window loads interface pages only and http or https links
 * can be told apart.
 */
#include "host/app_address.h"

#include <algorithm>
#include <cctype>

namespace streamsift::host {
namespace {

// Only the address is lowered, so the scheme must be passed in lower case. The colon test keeps
// "https:" from matching "http".
bool hasScheme(std::string_view uri, std::string_view scheme) {
    return uri.size() > scheme.size() && uri[scheme.size()] == ':' &&
           std::ranges::equal(uri.substr(0, scheme.size()), scheme, [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

} // namespace

bool isAppAddress(std::string_view uri) {
    return hasScheme(uri, appScheme);
}

bool isWebAddress(std::string_view uri) {
    return hasScheme(uri, "http") || hasScheme(uri, "https");
}

std::expected<std::string, std::string> appAddressOf(std::string_view pathOrUri) {
    // A path starting with "//" would name another host in a URL, so it is not taken as an
    // interface path.
    if (pathOrUri.starts_with('/') && !pathOrUri.starts_with("//")) {
        return std::string(appOrigin) + std::string(pathOrUri);
    }
    if (isAppAddress(pathOrUri)) {
        return std::string(pathOrUri);
    }
    return std::unexpected("a window can only show the interface, not " + std::string(pathOrUri));
}

} // namespace streamsift::host
