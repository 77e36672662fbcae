/*
 * Wraps the one-shot Brotli calls so that a buffer is sized up front, filled in one go and cut to
 * the length actually written.
 */
#include "host/brotli_codec.h"

#include <brotli/decode.h>
#include <brotli/encode.h>

#include <cstdint>

namespace streamsift::host {

std::expected<std::string, std::string> brotliCompress(std::string_view data) {
    // The encoder's bound is 0 when the size would overflow, which the empty check below turns
    // into a failure.
    std::string out(BrotliEncoderMaxCompressedSize(data.size()), '\0');
    // Goes in as the capacity and comes back as the number of bytes written.
    std::size_t outSize = out.size();
    if (out.empty() ||
        BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                              reinterpret_cast<const uint8_t*>(data.data()), &outSize,
                              reinterpret_cast<uint8_t*>(out.data())) == BROTLI_FALSE) {
        return std::unexpected(std::string("brotli compression failed"));
    }
    out.resize(outSize);
    return out;
}

std::expected<std::string, std::string> brotliDecompress(std::span<const unsigned char> compressed,
                                                         std::size_t originalSize) {
    // One spare byte shows a stream that is longer than it claims.
    std::string out(originalSize + 1, '\0');
    std::size_t outSize = out.size();
    // With originalSize 5 the buffer holds 6: a 6-byte result succeeds but fails the size
    // comparison, and a longer one does not fit.
    if (BrotliDecoderDecompress(compressed.size(), compressed.data(), &outSize,
                                reinterpret_cast<uint8_t*>(out.data())) != BROTLI_DECODER_RESULT_SUCCESS ||
        outSize != originalSize) {
        return std::unexpected(std::string("corrupt brotli stream"));
    }
    out.resize(outSize);
    return out;
}

} // namespace streamsift::host
