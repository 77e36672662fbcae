#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace streamsift::host {

// The path of an app-scheme address as the asset table names it: the
// authority, query and fragment dropped, one trailing "/" dropped, and the rest
// percent-decoded as UTF-8 (undecodable bytes become U+FFFD).
std::string requestPathOfUri(std::string_view uri);

// Which asset answers a request path: "" means "/index.html"; a path without
// an asset is tried with ".html" appended and then falls back to "/index.html",
// so every route of the interface gets the page document.
std::string resolveAssetPath(std::string_view requestPath, const std::function<bool(std::string_view)>& exists);

// The content type served for an asset, chosen by its file extension.
std::string_view contentTypeOf(std::string_view assetPath);

} // namespace streamsift::host
