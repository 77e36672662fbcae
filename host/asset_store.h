#pragma once

#include "host/embedded_asset.h"

#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace streamsift::host {

struct ServedAsset {
    std::string content;
    std::string contentType;
};

// Answers app-scheme requests from the embedded files by the path rules.
class AssetStore {
public:
    explicit AssetStore(std::span<const EmbeddedAsset> assets) : assets_(assets) {}

    const EmbeddedAsset* find(std::string_view path) const;
    // The decompressed asset of a path, or "asset not found: " + path.
    std::expected<ServedAsset, std::string> load(std::string_view path) const;
    // The decompressed asset that answers a request address.
    std::expected<ServedAsset, std::string> serve(std::string_view uri) const;

private:
    std::span<const EmbeddedAsset> assets_;
};

} // namespace streamsift::host
