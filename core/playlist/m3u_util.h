#pragma once

#include "core/playlist/m3u_base_object.h"

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace streamsift {

// The one error of playlist reading. Its message is shown to the user as it is.
inline constexpr std::string_view kParseErrorMessage = "未成功解析到数据，请检查输入";

struct ParseError {
    std::string message{kParseErrorMessage};
};

template <class T>
using ParseResult = std::expected<T, ParseError>;

// One resolution class: its display name and its value ("SD" ... "FUHD").
struct VideoResolutionClass {
    std::string name;
    std::string value;
    bool operator==(const VideoResolutionClass&) const = default;
};

// The pure operations over playlist text. None keeps state or touches the
// network; every one runs in time proportional to its input.

// Reads every entry of M3U text; when the text holds none, reads it as
// "name,link" lines. Rows are de-duplicated by link and take the cached check
// results of their links.
ParseResult<std::vector<M3uBaseObject>> parseOriginalBodyToList(std::string_view text,
                                                                const ResultCache* cache = nullptr);

// Builds the row of one entry from its "#EXTINF:" line, its link and its raw text.
M3uBaseObject parseRowToData(long index, std::string_view line, std::string_view link, std::string_view raw);

// The value of an attribute of an entry line, or "".
std::string pregValue(std::string_view line, std::string_view attribute);

// The text after the last comma of an entry line, or the whole line.
std::string parseName(std::string_view line);

// The pieces of a ";"-separated text; none for an empty text.
std::vector<std::string> parseLanguages(std::string_view text);

// Cuts everything from the first "(" to the end of its line.
std::string removeNameExtraInfo(std::string_view text);

// Keeps the first row of each link, with the cached result of that link applied.
std::vector<M3uBaseObject> removeRepeatList(std::vector<M3uBaseObject> rows, const ResultCache* cache = nullptr);

// Applies the cached result of the row's link, if there is one.
void applyCachedResult(M3uBaseObject& row, const ResultCache& cache);

// Reads "name,link" lines, with group lines such as "Sports,#genre#" between them.
ParseResult<std::vector<M3uBaseObject>> parseQuoteFormat(std::string_view text);

// The only place where rows come into being: derives sName and sets the check
// fields to their initial values.
M3uBaseObject buildM3uBaseObject(long index, std::string url, std::string groupTitle, std::string tvgLogo,
                                 std::vector<std::string> tvgLanguage, std::string tvgCountry, std::string tvgId,
                                 std::string name, std::string originalData, std::string raw);

// The entry that stands for a channel given without an entry line:
// `#EXTINF:-1 tvg-id="" tvg-logo="" group-title="{group}",{name}`, LF, the link.
std::string synthesiseEntry(std::string_view group, std::string_view name, std::string_view link);

// Whether the text holds a link of one of the accepted schemes anywhere.
bool checkStrIsLink(std::string_view text);

std::vector<VideoResolutionClass> getVideoResolutionList();

// The resolution class of a video track of the given size in pixels.
std::string getVideoResolution(long width, long height);

} // namespace streamsift
