#pragma once

#include "core/executor.h"
#include "core/net/http_client.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace streamsift {

// Recognition of the input forms that are not M3U text: stream links,
// playlist URLs and "name,link" lines. Each form is turned into M3U text so
// that the rest of the system only ever reads M3U text.

// Whether a whole comma-separated piece is a web address: optional http or
// https scheme, a domain name or four dotted digit groups, then optional
// port, path, query and fragment. Takes time proportional to the piece.
bool isWebAddress(std::string_view piece);

// Stream links: the synthesised entry of every piece that is a web address
// holding ".m3u8", named after the piece's position.
std::vector<std::string> streamLinkEntries(std::string_view text);

// Playlist URLs: every piece that is a web address holding ".m3u", in order.
std::vector<std::string> playlistUrls(std::string_view text);

// "name,link" lines: the raw entries of their rows, or none.
std::vector<std::string> quoteFormatEntries(std::string_view text);

// The raw entries of every playlist body that reads, in the order given;
// bodies that do not read are logged and skipped.
std::vector<std::string> playlistBodyEntries(const std::vector<std::string>& bodies);

// "#EXTM3U", LF, and the entries joined by LF.
std::string joinEntries(const std::vector<std::string>& entries);

// Turns the user's input into M3U text, fetching playlist URLs through `http`
// all at once, each under `timeLimit`. `done` is posted to `executor` with the
// M3U text, or with the input unchanged when no form is recognised. Never fails.
void getBodyType(std::string text, HttpClient& http, Executor& executor, std::chrono::milliseconds timeLimit,
                 std::function<void(std::string)> done);

// getBodyType without the network: stream links and "name,link" lines only.
std::string getBodyTypeWithoutNetwork(std::string text);

} // namespace streamsift
