/*
 * Answers a request in three steps: serve resolves the address to a table path, load finds and
 * decompresses that entry, and the content type follows from the path's extension.
 */
#include "host/asset_store.h"

#include "host/asset_path.h"
#include "host/brotli_codec.h"

#include <algorithm>

namespace streamsift::host {

const EmbeddedAsset* AssetStore::find(std::string_view path) const {
    const auto found = std::ranges::find(assets_, path, &EmbeddedAsset::path);
    return found == assets_.end() ? nullptr : &*found;
}

std::expected<ServedAsset, std::string> AssetStore::load(std::string_view path) const {
    const EmbeddedAsset* asset = find(path);
    if (asset == nullptr) {
        return std::unexpected("asset not found: " + std::string(path));
    }
    auto content = brotliDecompress(asset->compressed, asset->originalSize);
    if (!content) {
        return std::unexpected(content.error() + ": " + std::string(path));
    }
    // The type comes from the resolved path, so a route that fell back to /index.html gets that
    // document's type and not one guessed from the address.
    return ServedAsset{std::move(*content), std::string(contentTypeOf(path))};
}

std::expected<ServedAsset, std::string> AssetStore::serve(std::string_view uri) const {
    const std::string path = resolveAssetPath(requestPathOfUri(uri),
                                              [this](std::string_view candidate) { return find(candidate) != nullptr; });
    return load(path);
}

} // namespace streamsift::host
