/*
 * Checks the three steps that lead from a request to a served asset: the URI becomes a path, the
 * path becomes the name of an existing asset, and that name gives the content type. Each test
 * walks a table of inputs and expected answers and prints the input of a failing row.
 */
#include "host/asset_path.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace streamsift::host {
namespace {

// The second field holds the expected answer: a path in the first two tests, a content type in the
// third.
struct PathCase {
    std::string uri;
    std::string path;
};

// The slash is dropped before decoding, not after: "/%2F" does not end in a slash, so it decodes
// to "//" and stays that way. Malformed escapes such as "%zz" stay as text, while a byte that is
// not valid UTF-8 becomes U+FFFD.
TEST(RequestPathOfUri, DropsQueryFragmentOneTrailingSlashAndDecodes) {
    const PathCase cases[] = {
        {"streamsift://localhost", ""},
        {"streamsift://localhost/", ""},
        {"streamsift://localhost/?q=1", ""},
        {"streamsift://localhost/detail", "/detail"},
        {"streamsift://localhost/detail/", "/detail"},
        {"streamsift://localhost/x//", "/x/"},
        {"streamsift://localhost/watch/single?x=1", "/watch/single"},
        {"streamsift://localhost/watch/single?url=http%3A%2F%2Fa#top", "/watch/single"},
        {"streamsift://localhost/page#frag/ment", "/page"},
        {"streamsift://localhost/a%20b", "/a b"},
        {"streamsift://localhost/%E4%B8%AD%E6%96%87", "/\u4e2d\u6587"},
        {"streamsift://localhost/%FF.html", "/\ufffd.html"},
        {"streamsift://localhost/100%", "/100%"},
        {"streamsift://localhost/%zz", "/%zz"},
        {"streamsift://localhost/%2F", "//"},
        {"/assets/index.js", "/assets/index.js"},
    };
    for (const auto& [uri, path] : cases) {
        EXPECT_EQ(requestPathOfUri(uri), path) << uri;
    }
}

// The exact name wins, then the name with ".html" added, so "/about" finds "/about.html". Anything
// else gets the page document, even a missing script, and matching respects case.
TEST(ResolveAssetPath, FallsBackToHtmlThenToThePageDocument) {
    // The transparent comparator lets contains take a string_view without building a string.
    const std::set<std::string, std::less<>> assets{"/index.html", "/assets/index.1234abcd.js", "/about.html"};
    const auto exists = [&](std::string_view path) { return assets.contains(path); };
    const PathCase cases[] = {
        {"", "/index.html"},
        {"/index.html", "/index.html"},
        {"/assets/index.1234abcd.js", "/assets/index.1234abcd.js"},
        {"/about", "/about.html"},
        {"/detail", "/index.html"},
        {"/watch/single", "/index.html"},
        {"/assets/missing.js", "/index.html"},
        {"/ASSETS/index.1234abcd.js", "/index.html"},
    };
    for (const auto& [request, resolved] : cases) {
        EXPECT_EQ(resolveAssetPath(request, exists), resolved) << request;
    }
}

TEST(ContentTypeOf, NamesEachKindOfAsset) {
    const PathCase cases[] = {
        {"/index.html", "text/html"},
        {"/assets/index.6ad7df79.js", "text/javascript"},
        {"/assets/index.38cbdf92.css", "text/css"},
        {"/assets/icon.4e1773d2.png", "image/png"},
        {"/assets/logo.svg", "image/svg+xml"},
        {"/assets/font.woff2", "font/woff2"},
        {"/data.bin", "application/octet-stream"},
    };
    for (const auto& [path, type] : cases) {
        EXPECT_EQ(contentTypeOf(path), type) << path;
    }
}

} // namespace
} // namespace streamsift::host
