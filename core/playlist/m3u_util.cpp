#include "core/playlist/m3u_util.h"

#include "core/playlist/playlist_text.h"

#include <array>
#include <optional>
#include <unordered_set>

namespace streamsift {

namespace {

constexpr std::string_view kEntryTag = "#EXTINF:";
constexpr std::string_view kOptionTag = "#EXTVLCOPT:";
constexpr std::string_view kLinkStart = "http";
constexpr std::string_view kUndefinedGroup = "Undefined";

// What follows an entry line: any number of option lines, then a line that
// starts with "http".
struct EntryTail {
    std::size_t chainStart = 0; // where the option lines begin
    std::size_t linkBegin = 0;  // the line after the option lines
    std::size_t linkEnd = 0;    // its line break, or the end of the text
    bool hasLink = false;
};

// One entry as the entry pattern
//   #EXTINF:(.*)\n(#EXTVLCOPT:.*\n)*(http[s]*)(.*)
// finds it, where "." is any character but a line break.
struct EntryMatch {
    std::size_t begin = 0;    // the "#EXTINF:"
    std::size_t lineEnd = 0;  // the LF that ends the entry line
    std::size_t linkBegin = 0;
    std::size_t end = 0;      // the end of the link line
};

// Finds the entries of a text from left to right without overlap, as a
// backtracking engine would, but in time proportional to the text.
//
// The pattern leaves a backtracking engine no real choice: "(.*)" must take
// the whole rest of the line, since only an LF may follow it, and an option
// line can only be taken whole for the same reason. So whether an entry that
// starts at a given "#EXTINF:" matches depends only on where its line ends;
// when it fails, every later "#EXTINF:" of the same line fails too and the
// search moves on to the line break. What follows an LF is looked at once:
// every start inside a run of option lines leads to the same link line, which
// the scanner remembers.
class EntryScanner {
public:
    explicit EntryScanner(std::string_view text) : text_(text) {}

    std::optional<EntryMatch> next() {
        while (pos_ < text_.size()) {
            const std::size_t begin = text_.find(kEntryTag, pos_);
            if (begin == std::string_view::npos) {
                pos_ = text_.size();
                break;
            }
            const std::size_t lineEnd = findLineBreak(text_, begin + kEntryTag.size());
            if (lineEnd < text_.size() && text_[lineEnd] == '\n') {
                const EntryTail& tail = tailAt(lineEnd + 1);
                if (tail.hasLink) {
                    pos_ = tail.linkEnd;
                    return EntryMatch{begin, lineEnd, tail.linkBegin, tail.linkEnd};
                }
            }
            pos_ = lineEnd;
        }
        return std::nullopt;
    }

private:
    const EntryTail& tailAt(std::size_t start) {
        if (tail_ && start >= tail_->chainStart && start <= tail_->linkBegin) {
            return *tail_;
        }
        std::size_t line = start;
        while (text_.substr(line).starts_with(kOptionTag)) {
            const std::size_t lineEnd = findLineBreak(text_, line + kOptionTag.size());
            if (lineEnd >= text_.size() || text_[lineEnd] != '\n') {
                break;
            }
            line = lineEnd + 1;
        }
        EntryTail tail{start, line, line, false};
        if (text_.substr(line).starts_with(kLinkStart)) {
            tail.hasLink = true;
            tail.linkEnd = findLineBreak(text_, line + kLinkStart.size());
        }
        tail_ = tail;
        return *tail_;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::optional<EntryTail> tail_;
};

template <class Cached, class Field>
void applyCached(const std::optional<Cached>& cached, Field& field) {
    if (cached) {
        field = *cached;
    }
}

void applyCache(M3uBaseObject& row, const CachedResult& cached) {
    applyCached(cached.status, row.status);
    applyCached(cached.delay, row.delay);
    applyCached(cached.video, row.video);
    applyCached(cached.audio, row.audio);
    applyCached(cached.videoType, row.videoType);
}

bool isWordOrDot(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

// The text before the first comma, and the text between the first and the
// second comma when there is a comma.
struct LinePieces {
    std::string_view first;
    std::optional<std::string_view> second;
};

LinePieces firstTwoPieces(std::string_view line) {
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos) {
        return {line, std::nullopt};
    }
    std::string_view rest = line.substr(comma + 1);
    return {line.substr(0, comma), rest.substr(0, rest.find(','))};
}

} // namespace

ParseResult<std::vector<M3uBaseObject>> parseOriginalBodyToList(std::string_view text, const ResultCache* cache) {
    // De-duplicated while scanning, which gives what removeRepeatList gives
    // for the list of all entries: the links are views of the text itself, so
    // a repeated entry costs a look-up and no row.
    std::vector<M3uBaseObject> rows;
    std::unordered_set<std::string_view> seen;
    // An entry takes well over a hundred bytes; growing the set step by step
    // cost a seventh of the whole read of a large playlist.
    seen.reserve(text.size() / 128);
    EntryScanner scanner(text);
    long index = 0;
    while (auto match = scanner.next()) {
        ++index;
        const std::string_view link = text.substr(match->linkBegin, match->end - match->linkBegin);
        if (!seen.insert(link).second) {
            continue;
        }
        M3uBaseObject& row = rows.emplace_back(
            parseRowToData(index, text.substr(match->begin, match->lineEnd - match->begin), link,
                           text.substr(match->begin, match->end - match->begin)));
        if (cache) {
            if (auto hit = cache->find(link); hit != cache->end()) {
                applyCache(row, hit->second);
            }
        }
    }
    if (index > 0) {
        return rows;
    }
    auto fallback = parseQuoteFormat(text);
    if (!fallback) {
        return std::unexpected(fallback.error());
    }
    return removeRepeatList(std::move(*fallback), cache);
}

M3uBaseObject parseRowToData(long index, std::string_view line, std::string_view link, std::string_view raw) {
    std::string groupTitle = pregValue(line, "group-title");
    if (groupTitle.empty()) {
        groupTitle = kUndefinedGroup;
    }
    std::string originalData;
    originalData.reserve(line.size() + 1 + link.size());
    originalData += line;
    originalData += '\n';
    originalData += link;
    return buildM3uBaseObject(index, std::string(link), std::move(groupTitle), pregValue(line, "tvg-logo"),
                              parseLanguages(pregValue(line, "tvg-language")), pregValue(line, "tvg-country"),
                              pregValue(line, "tvg-id"), parseName(line), std::move(originalData), std::string(raw));
}

std::string pregValue(std::string_view line, std::string_view attribute) {
    constexpr std::string_view opening = "=\"";
    std::size_t from = 0;
    while (from < line.size()) {
        const std::size_t found = line.find(attribute, from);
        if (found == std::string_view::npos) {
            break;
        }
        const std::size_t valueBegin = found + attribute.size() + opening.size();
        if (!line.substr(found + attribute.size()).starts_with(opening)) {
            from = found + 1;
            continue;
        }
        const std::size_t segmentEnd = findLineBreak(line, valueBegin);
        const std::string_view segment = line.substr(valueBegin, segmentEnd - valueBegin);
        const std::size_t lastQuote = segment.rfind('"');
        if (lastQuote != std::string_view::npos) {
            const std::string_view value = segment.substr(0, lastQuote);
            return std::string(value.substr(0, value.find("\" ")));
        }
        // A later occurrence on the same line has even less text after it.
        from = segmentEnd;
    }
    return {};
}

std::string parseName(std::string_view line) {
    const std::size_t comma = line.rfind(',');
    return std::string(comma == std::string_view::npos ? line : line.substr(comma + 1));
}

std::vector<std::string> parseLanguages(std::string_view text) {
    std::vector<std::string> languages;
    if (text.empty()) {
        return languages;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t semicolon = text.find(';', start);
        languages.emplace_back(text.substr(start, semicolon - start));
        if (semicolon == std::string_view::npos) {
            break;
        }
        start = semicolon + 1;
    }
    return languages;
}

std::string removeNameExtraInfo(std::string_view text) {
    const std::size_t open = text.find('(');
    if (open == std::string_view::npos) {
        return std::string(text);
    }
    std::string cut(text.substr(0, open));
    cut += text.substr(findLineBreak(text, open));
    return cut;
}

std::vector<M3uBaseObject> removeRepeatList(std::vector<M3uBaseObject> rows, const ResultCache* cache) {
    std::vector<M3uBaseObject> kept;
    // Reserved so that kept rows never move: the set holds views of their links.
    kept.reserve(rows.size());
    std::unordered_set<std::string_view> seen;
    seen.reserve(rows.size());
    for (auto& row : rows) {
        if (seen.contains(row.url)) {
            continue;
        }
        kept.push_back(std::move(row));
        M3uBaseObject& added = kept.back();
        seen.insert(added.url);
        if (cache) {
            applyCachedResult(added, *cache);
        }
    }
    return kept;
}

void applyCachedResult(M3uBaseObject& row, const ResultCache& cache) {
    if (auto hit = cache.find(row.url); hit != cache.end()) {
        applyCache(row, hit->second);
    }
}

ParseResult<std::vector<M3uBaseObject>> parseQuoteFormat(std::string_view text) {
    std::vector<M3uBaseObject> rows;
    std::string group(kUndefinedGroup);
    long position = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(start, end - start);
        ++position;
        start = end + 1;
        if (line.empty()) {
            continue;
        }
        const LinePieces pieces = firstTwoPieces(line);
        if (pieces.second && checkStrIsLink(*pieces.second) && !checkStrIsLink(pieces.first)) {
            std::string entry = synthesiseEntry(group, pieces.first, *pieces.second);
            rows.push_back(buildM3uBaseObject(position, std::string(*pieces.second), group, {}, {}, {}, {},
                                              std::string(pieces.first), entry, entry));
        } else {
            group = pieces.first;
        }
    }
    if (rows.empty()) {
        return std::unexpected(ParseError{});
    }
    return rows;
}

M3uBaseObject buildM3uBaseObject(long index, std::string url, std::string groupTitle, std::string tvgLogo,
                                 std::vector<std::string> tvgLanguage, std::string tvgCountry, std::string tvgId,
                                 std::string name, std::string originalData, std::string raw) {
    M3uBaseObject row;
    row.index = index;
    row.url = std::move(url);
    row.groupTitle = std::move(groupTitle);
    row.tvgLogo = std::move(tvgLogo);
    row.tvgLanguage = std::move(tvgLanguage);
    row.tvgCountry = std::move(tvgCountry);
    row.tvgId = std::move(tvgId);
    row.sName = std::string(trimWhitespace(removeNameExtraInfo(toLowerCase(name))));
    row.name = std::move(name);
    row.originalData = std::move(originalData);
    row.raw = std::move(raw);
    return row;
}

bool checkStrIsLink(std::string_view text) {
    static constexpr std::array<std::string_view, 7> schemes{"http", "https", "lwb", "P2p", "p2p", "p9p", "rmtp"};
    constexpr std::string_view separator = "://";
    std::size_t found = text.find(separator);
    while (found != std::string_view::npos) {
        const std::size_t after = found + separator.size();
        if (after < text.size() && isWordOrDot(text[after])) {
            const std::string_view before = text.substr(0, found);
            for (auto scheme : schemes) {
                if (before.ends_with(scheme)) {
                    return true;
                }
            }
        }
        found = text.find(separator, found + 1);
    }
    return false;
}

std::vector<VideoResolutionClass> getVideoResolutionList() {
    return {
        {"普清", "SD"},
        {"高清720P", "HD"},
        {"全高清1080P", "FHD"},
        {"超高清4K", "UHD"},
        {"全超高清8K", "FUHD"},
    };
}

std::string getVideoResolution(long width, long height) {
    if (width < 1280 || height < 720) {
        return "SD";
    }
    if (width < 1920 || height < 1080) {
        return "HD";
    }
    if (width < 3840 || height < 2160) {
        return "FHD";
    }
    // 8192 rather than 7680: a track of 7680 by 4320 is still counted as 4K.
    if (width < 8192 || height < 4320) {
        return "UHD";
    }
    return "FUHD";
}

std::string synthesiseEntry(std::string_view group, std::string_view name, std::string_view link) {
    std::string entry;
    entry.reserve(60 + group.size() + name.size() + link.size());
    entry += "#EXTINF:-1 tvg-id=\"\" tvg-logo=\"\" group-title=\"";
    entry += group;
    entry += "\",";
    entry += name;
    entry += '\n';
    entry += link;
    return entry;
}

} // namespace streamsift
