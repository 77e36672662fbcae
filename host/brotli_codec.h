#pragma once

#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace streamsift::host {

// Brotli at its best quality, for the build step that embeds the interface.
std::expected<std::string, std::string> brotliCompress(std::string_view data);

// Decompresses a stream whose decompressed size is known in advance, as it is
// for every embedded asset; a stream that does not give exactly that many bytes fails.
std::expected<std::string, std::string> brotliDecompress(std::span<const unsigned char> compressed,
                                                         std::size_t originalSize);

} // namespace streamsift::host
