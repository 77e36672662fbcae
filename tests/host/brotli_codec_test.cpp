/*
 * Checks that Brotli data survives compression and decompression, and that the asset store serves
 * such data by URI. The tests compress their own inputs, so no sample files are needed. In the
 * store tests, add fills the fixture's two containers first and the AssetStore is built from the
 * finished list afterwards.
 */
#include "host/asset_store.h"
#include "host/brotli_codec.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

namespace streamsift::host {
namespace {

// The span only views the string's buffer and must not outlive it. A temporary argument is fine
// inside a single call, because it lives until the full expression ends.
std::span<const unsigned char> bytesOf(const std::string& text) {
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// Counts through 0 to 255 again and again, so everyByte(10) is 2560 bytes with each value ten
// times, including NUL and values above 127.
std::string everyByte(std::size_t repeats) {
    std::string data;
    for (std::size_t i = 0; i < repeats * 256; ++i) {
        data.push_back(static_cast<char>(i % 256));
    }
    return data;
}

std::string randomBytes(std::size_t size) {
    // The fixed seed repeats the same bytes on each run, so a failure can be reproduced.
    std::mt19937 generator(7);
    // The distribution works on int because the standard does not allow character types here.
    std::uniform_int_distribution<int> byte(0, 255);
    std::string data(size, '\0');
    for (char& c : data) {
        c = static_cast<char>(byte(generator));
    }
    return data;
}

TEST(Brotli, RoundTripsTextAndBinaryData) {
    // The inputs range from empty through very repetitive to random data, which hardly compresses
    // and may even grow.
    const std::vector<std::string> inputs{"", "a", "<!doctype html>\n<div id=\"root\"></div>\n",
                                          std::string(100000, 'x'), everyByte(1000), randomBytes(1 << 20)};
    for (const std::string& input : inputs) {
        const auto compressed = brotliCompress(input);
        ASSERT_TRUE(compressed) << input.size();
        const auto restored = brotliDecompress(bytesOf(*compressed), input.size());
        ASSERT_TRUE(restored) << restored.error();
        EXPECT_EQ(*restored, input) << input.size();
    }
}

TEST(Brotli, CompressesTextWell) {
    const std::string text(100000, 'x');
    // The limit is 100000 / 100, so the result must stay below 1000 bytes.
    EXPECT_LT(brotliCompress(text)->size(), text.size() / 100);
}

// The stated size must match exactly: for these 2560 bytes, both 2559 and 2561 are refused. Half a
// stream is refused even with the right size.
TEST(Brotli, RefusesAWrongOriginalSizeOrACorruptStream) {
    const std::string input = everyByte(10);
    const std::string compressed = *brotliCompress(input);
    EXPECT_FALSE(brotliDecompress(bytesOf(compressed), input.size() - 1));
    EXPECT_FALSE(brotliDecompress(bytesOf(compressed), input.size() + 1));
    EXPECT_FALSE(brotliDecompress(bytesOf(compressed.substr(0, compressed.size() / 2)), input.size()));
    EXPECT_FALSE(brotliDecompress(bytesOf(std::string("not brotli at all")), 17));
}

class AssetStoreTest : public ::testing::Test {
protected:
    void add(std::string_view path, std::string content) {
        // The bytes go into the deque before the span is taken, so the span refers to the kept
        // copy. A vector could move its strings as it grows, and short strings carry their bytes
        // with them, which would leave earlier spans dangling.
        const auto& kept = compressed_.emplace_back(*brotliCompress(content));
        assets_.push_back({path, bytesOf(kept), content.size()});
    }
    std::deque<std::string> compressed_; // the assets point into these strings, which never move
    std::vector<EmbeddedAsset> assets_;
};

TEST_F(AssetStoreTest, ServesThePageDocumentForRoutesAndFilesByTheirPaths) {
    const std::string logo = everyByte(20);
    add("/index.html", "<html>page</html>");
    add("/assets/icon.4e1773d2.png", logo);
    const AssetStore store(assets_);

    for (const char* route : {"streamsift://localhost/", "streamsift://localhost/detail",
                              "streamsift://localhost/watch/single?x=1"}) {
        const auto served = store.serve(route);
        ASSERT_TRUE(served) << route;
        EXPECT_EQ(served->content, "<html>page</html>") << route;
        EXPECT_EQ(served->contentType, "text/html") << route;
    }
    const auto served = store.serve("streamsift://localhost/assets/icon.4e1773d2.png");
    ASSERT_TRUE(served);
    EXPECT_EQ(served->content, logo);
    EXPECT_EQ(served->contentType, "image/png");
}

// The error names the last path tried, "/index.html", not the requested "/detail".
TEST_F(AssetStoreTest, WithoutAPageDocumentAMissingPathIsNamed) {
    add("/assets/app.js", "code");
    const AssetStore store(assets_);
    const auto served = store.serve("streamsift://localhost/detail");
    ASSERT_FALSE(served);
    EXPECT_EQ(served.error(), "asset not found: /index.html");
}

} // namespace
} // namespace streamsift::host
