/*
 * Turns a text into M3U text by trying several readings in a fixed order: comma-separated stream
 * links, playlist links whose bodies are fetched, the quote format, and last the text unchanged.
 * getBodyType looks for playlist links only when there are no stream links; its requests share one
 * PlaylistFetch, and the last answer to settle calls done. getBodyTypeWithoutNetwork leaves out
 * the fetching. Both pick the result through recognised, which has joinEntries put the #EXTM3U
 * header before any entries found.
 */
#include "core/playlist/body_type.h"

#include "core/playlist/m3u_util.h"

#include <nlohmann/json.hpp>

#include <iostream>
#include <memory>
#include <optional>
#include <utility>

namespace streamsift {

namespace {

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isAsciiAlnum(char c) {
    return isAsciiLetter(c) || isAsciiDigit(c);
}

bool isHostChar(char c) {
    return isAsciiAlnum(c) || c == '.' || c == '-';
}

// The slash is left out because isWebAddress takes it as the start of each segment.
bool isPathChar(char c) {
    return isAsciiAlnum(c) || std::string_view("-%_.~+").find(c) != std::string_view::npos;
}

bool isQueryChar(char c) {
    return isAsciiAlnum(c) || std::string_view(";&%_.~+=-").find(c) != std::string_view::npos;
}

bool isFragmentChar(char c) {
    return isAsciiAlnum(c) || c == '-' || c == '_';
}

// The prefix must be given in lower case, since only the text is lowered for the comparison.
bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char c = text[i];
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != prefix[i]) {
            return false;
        }
    }
    return true;
}

template <class Visit>
void forEachDotted(std::string_view host, Visit visit) {
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = host.find('.', start);
        // Without a further dot the length computed here exceeds what is left, and substr cuts it
        // to the end. An empty host is still visited once, as one empty last part.
        visit(host.substr(start, dot - start), dot == std::string_view::npos);
        if (dot == std::string_view::npos) {
            return;
        }
        start = dot + 1;
    }
}

bool isLabel(std::string_view label) {
    if (label.empty() || !isAsciiAlnum(label.front()) || !isAsciiAlnum(label.back())) {
        return false;
    }
    for (char c : label) {
        if (!isAsciiAlnum(c) && c != '-') {
            return false;
        }
    }
    return true;
}

// Requiring letters only keeps a bare file name such as "list.m3u8" from passing as a host name.
bool isTopLabel(std::string_view label) {
    if (label.size() < 2) {
        return false;
    }
    for (char c : label) {
        if (!isAsciiLetter(c)) {
            return false;
        }
    }
    return true;
}

// One or more labels, each followed by ".", then a top label of letters.
bool isDomainName(std::string_view host) {
    std::size_t parts = 0;
    bool valid = true;
    forEachDotted(host, [&](std::string_view part, bool last) {
        ++parts;
        valid = valid && (last ? isTopLabel(part) : isLabel(part));
    });
    // A single name such as "localhost" has one part and is refused.
    return valid && parts >= 2;
}

// Four groups of one to three digits; the values are not range-checked.
bool isDottedQuad(std::string_view host) {
    std::size_t parts = 0;
    bool valid = true;
    forEachDotted(host, [&](std::string_view part, bool) {
        ++parts;
        valid = valid && !part.empty() && part.size() <= 3;
        for (char c : part) {
            valid = valid && isAsciiDigit(c);
        }
    });
    return valid && parts == 4;
}

// Returns the position unchanged when nothing is accepted, which is how isWebAddress notices a
// port without digits.
template <class Accept>
std::size_t skipWhile(std::string_view text, std::size_t pos, Accept accept) {
    while (pos < text.size() && accept(text[pos])) {
        ++pos;
    }
    return pos;
}

template <class Visit>
void forEachPiece(std::string_view text, Visit visit) {
    std::size_t start = 0;
    std::size_t position = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // The position also counts empty pieces: "a,,b" is visited as 0, 1 and 2.
        visit(text.substr(start, comma - start), position++);
        if (comma == std::string_view::npos) {
            return;
        }
        start = comma + 1;
    }
}

// The M3U text of the first strategy that recognises anything, once the
// playlist fetches (if any) have given their bodies.
std::string recognised(std::string text, const std::vector<std::string>& streamEntries,
                       const std::vector<std::string>& playlistEntries) {
    if (!streamEntries.empty()) {
        return joinEntries(streamEntries);
    }
    if (!playlistEntries.empty()) {
        return joinEntries(playlistEntries);
    }
    if (auto lines = quoteFormatEntries(text); !lines.empty()) {
        return joinEntries(lines);
    }
    return text;
}

// The playlist fetches of one input; the last answer to arrive finishes it.
struct PlaylistFetch {
    std::string text;
    // One slot for each address, in input order; it stays empty when the fetch fails.
    std::vector<std::optional<std::string>> bodies;
    std::size_t pending = 0;
    std::function<void(std::string)> done;

    // The slots and the counter have no lock, so the executor must run these callbacks one after
    // another.
    void settle(std::size_t position, HttpOutcome outcome) {
        if (isCallerSuccess(outcome)) {
            bodies[position] = std::move(outcome->body);
        }
        // Failed fetches are counted as well, so an error cannot keep done from being called.
        if (--pending > 0) {
            return;
        }
        // Bodies are gathered by slot, so the entries follow the order of the input and not that
        // of arrival.
        std::vector<std::string> fetched;
        for (auto& body : bodies) {
            if (body) {
                fetched.push_back(std::move(*body));
            }
        }
        // Fetching happens only without stream entries, hence the empty list. If no body gives an
        // entry, recognised goes on to the quote format and then to the text itself.
        done(recognised(std::move(text), {}, playlistBodyEntries(fetched)));
    }
};

} // namespace

bool isWebAddress(std::string_view piece) {
    std::size_t pos = 0;
    if (startsWithIgnoringAsciiCase(piece, "https://")) {
        pos = 8;
    } else if (startsWithIgnoringAsciiCase(piece, "http://")) {
        pos = 7;
    }
    // Nothing that may follow the host can stand inside it, so the host is the
    // longest run of host characters.
    const std::size_t hostEnd = skipWhile(piece, pos, isHostChar);
    const std::string_view host = piece.substr(pos, hostEnd - pos);
    if (!isDomainName(host) && !isDottedQuad(host)) {
        return false;
    }
    pos = hostEnd;
    if (pos < piece.size() && piece[pos] == ':') {
        const std::size_t digitsEnd = skipWhile(piece, pos + 1, isAsciiDigit);
        if (digitsEnd == pos + 1) {
            return false;
        }
        pos = digitsEnd;
    }
    // Each round takes one slash and the segment after it, which may be empty, so "//" and a
    // trailing slash are accepted.
    while (pos < piece.size() && piece[pos] == '/') {
        pos = skipWhile(piece, pos + 1, isPathChar);
    }
    if (pos < piece.size() && piece[pos] == '?') {
        pos = skipWhile(piece, pos + 1, isQueryChar);
    }
    if (pos < piece.size() && piece[pos] == '#') {
        pos = skipWhile(piece, pos + 1, isFragmentChar);
    }
    return pos == piece.size();
}

std::vector<std::string> streamLinkEntries(std::string_view text) {
    std::vector<std::string> entries;
    forEachPiece(text, [&](std::string_view piece, std::size_t position) {
        if (piece.find(".m3u8") != std::string_view::npos && isWebAddress(piece)) {
            entries.push_back(synthesiseEntry("Undefined", "channel " + std::to_string(position), piece));
        }
    });
    return entries;
}

std::vector<std::string> playlistUrls(std::string_view text) {
    std::vector<std::string> urls;
    forEachPiece(text, [&](std::string_view piece, std::size_t) {
        // This also finds ".m3u8", but getBodyType calls it only after no such piece passed the
        // same address test.
        if (piece.find(".m3u") != std::string_view::npos && isWebAddress(piece)) {
            urls.emplace_back(piece);
        }
    });
    return urls;
}

std::vector<std::string> quoteFormatEntries(std::string_view text) {
    std::vector<std::string> entries;
    // A text that does not parse gives an empty list, which recognised takes as "not this format".
    if (auto rows = parseQuoteFormat(text)) {
        entries.reserve(rows->size());
        for (auto& row : *rows) {
            entries.push_back(std::move(row.raw));
        }
    }
    return entries;
}

std::vector<std::string> playlistBodyEntries(const std::vector<std::string>& bodies) {
    std::vector<std::string> entries;
    for (const auto& body : bodies) {
        // A client that hands JSON bodies over parsed gives the reader no text
        // at all, so such a playlist is skipped like one that does not read.
        if (nlohmann::json::accept(body)) {
            std::cerr << "err playlist body is JSON, not playlist text\n";
            continue;
        }
        auto rows = parseOriginalBodyToList(body);
        if (!rows) {
            std::cerr << "err " << rows.error().message << '\n';
            // One unreadable playlist is only logged, and the entries of the others are kept.
            continue;
        }
        for (auto& row : *rows) {
            entries.push_back(std::move(row.raw));
        }
    }
    return entries;
}

std::string joinEntries(const std::vector<std::string>& entries) {
    // The 8 is the length of the header line with its line break. Each entry adds one for a
    // separator, one more than needed in total because the last entry gets none: "a" and "b"
    // reserve 12 for 11 characters.
    std::size_t size = 8;
    for (const auto& entry : entries) {
        size += entry.size() + 1;
    }
    std::string text;
    text.reserve(size);
    text += "#EXTM3U\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) {
            text += '\n';
        }
        text += entries[i];
    }
    return text;
}

void getBodyType(std::string text, HttpClient& http, Executor& executor, std::chrono::milliseconds timeLimit,
                 std::function<void(std::string)> done) {
    // The entries and addresses are strings of their own, so the text can be moved away
    // afterwards.
    std::vector<std::string> streamEntries = streamLinkEntries(text);
    std::vector<std::string> urls = streamEntries.empty() ? playlistUrls(text) : std::vector<std::string>{};
    if (urls.empty()) {
        // Answered through the executor like a fetch, so callers see one order of events.
        executor.post([result = recognised(std::move(text), streamEntries, {}), done = std::move(done)]() mutable {
            done(std::move(result));
        });
        return;
    }
    auto fetch = std::make_shared<PlaylistFetch>();
    fetch->text = std::move(text);
    fetch->bodies.resize(urls.size());
    // The full count must be in place before the first send; counting up in the loop could let an
    // early answer reach zero and finish too soon.
    fetch->pending = urls.size();
    fetch->done = std::move(done);
    for (std::size_t position = 0; position < urls.size(); ++position) {
        HttpRequest request;
        request.url = std::move(urls[position]);
        request.headers = {{"Accept", std::string(kClientAccept)}};
        // The limit applies to each playlist on its own, not to the whole group.
        request.timeout = timeLimit;
        // Every callback shares ownership of the fetch state, which therefore outlives this
        // function. If a callback is destroyed without running, the count never reaches zero and
        // done is not called.
        http.send(std::move(request), executor,
                  [fetch, position](HttpOutcome outcome) { fetch->settle(position, std::move(outcome)); });
    }
}

std::string getBodyTypeWithoutNetwork(std::string text) {
    std::vector<std::string> streamEntries = streamLinkEntries(text);
    // Playlist links are not looked for here, so a text made of them is tried as the quote format
    // and otherwise comes back unchanged.
    return recognised(std::move(text), streamEntries, {});
}

} // namespace streamsift
