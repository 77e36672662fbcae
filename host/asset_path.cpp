/*
 * Turns a request URI into the path of an embedded asset and an asset path into its content type.
 * The URI is cut down to its path, decoded and repaired to valid UTF-8; that path is then tried
 * against the caller's `exists` test, with the page document as the last resort.
 */
#include "host/asset_path.h"

#include <glib.h>

#include <array>
#include <memory>
#include <optional>
#include <utility>

namespace streamsift::host {
namespace {

std::optional<int> hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return std::nullopt;
}

// Decodes %XX escapes to bytes; a "%" that does not start an escape stays as it is.
std::string percentDecodeBytes(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bound needs two characters after the "%": "%41" becomes "A", while "%4" at the end
        // is copied unchanged.
        if (text[i] == '%' && i + 2 < text.size()) {
            const auto high = hexValue(text[i + 1]);
            const auto low = hexValue(text[i + 2]);
            if (high && low) {
                bytes.push_back(static_cast<char>(*high * 16 + *low));
                i += 2;
                continue;
            }
        }
        bytes.push_back(text[i]);
    }
    return bytes;
}

// Escapes can decode to any bytes, so ill-formed ones are replaced with U+FFFD here.
std::string validUtf8(const std::string& bytes) {
    const std::unique_ptr<gchar, decltype(&g_free)> valid(
        g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size())), &g_free);
    return valid.get();
}

std::string_view pathPart(std::string_view uri) {
    const auto schemeEnd = uri.find("://");
    if (schemeEnd != std::string_view::npos) {
        uri.remove_prefix(schemeEnd + 3);
        const auto pathStart = uri.find_first_of("/?#");
        uri.remove_prefix(pathStart == std::string_view::npos ? uri.size() : pathStart);
    }
    return uri.substr(0, uri.find_first_of("?#"));
}

} // namespace

// Splitting comes before decoding, so an escaped "%3F" stays part of the path. One trailing slash
// is dropped: "/watch/" gives "/watch" and "/" gives an empty path.
std::string requestPathOfUri(std::string_view uri) {
    std::string_view path = pathPart(uri);
    if (path.ends_with('/')) {
        path.remove_suffix(1);
    }
    return validUtf8(percentDecodeBytes(path));
}

// An exact match wins over the ".html" form, so "/watch" finds "/watch.html" only if no asset is
// called "/watch". Any other path gets the page document, which is returned without asking
// `exists`.
std::string resolveAssetPath(std::string_view requestPath, const std::function<bool(std::string_view)>& exists) {
    static constexpr std::string_view pageDocument = "/index.html";
    if (requestPath.empty()) {
        return std::string(pageDocument);
    }
    if (exists(requestPath)) {
        return std::string(requestPath);
    }
    std::string withHtml = std::string(requestPath) + ".html";
    if (exists(withHtml)) {
        return withHtml;
    }
    return std::string(pageDocument);
}

std::string_view contentTypeOf(std::string_view assetPath) {
    // The size must equal the number of entries: a larger one adds empty extensions, which match
    // every path and give an empty type.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> types{{
        {".html", "text/html"},
        {".js", "text/javascript"},
        {".mjs", "text/javascript"},
        {".css", "text/css"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".json", "application/json"},
        {".ico", "image/x-icon"},
        {".jpg", "image/jpeg"},
        {".woff2", "font/woff2"},
        {".woff", "font/woff"},
        {".wasm", "application/wasm"},
    }};
    for (const auto& [extension, type] : types) {
        // Case counts here, so "/a.PNG" falls through to the general type.
        if (assetPath.ends_with(extension)) {
            return type;
        }
    }
    return "application/octet-stream";
}

} // namespace streamsift::host
