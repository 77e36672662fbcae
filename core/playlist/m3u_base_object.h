#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace streamsift {

struct VideoInfo {
    int width = 0;
    int height = 0;
    std::string codec;
    bool operator==(const VideoInfo&) const = default;
};

struct AudioInfo {
    std::string codec;
    int channels = 0;
    bool operator==(const AudioInfo&) const = default;
};

// Check status of a row.
enum RowStatus : int { kUnchecked = 0, kAvailable = 1, kUnavailable = 2 };

// One channel row. Field order is the order of the published JSON record.
struct M3uBaseObject {
    long index = 0;
    std::string url;
    std::string groupTitle;
    std::string tvgLogo;
    std::vector<std::string> tvgLanguage;
    std::string tvgCountry;
    std::string tvgId;
    std::string name;
    std::string sName;
    std::string originalData;
    std::string raw;
    int status = kUnchecked;
    bool checked = false;
    std::optional<VideoInfo> video;
    std::optional<AudioInfo> audio;
    std::string videoType;
    long delay = 0;

    bool operator==(const M3uBaseObject&) const = default;
};

// The last check result of one link: the fields present override a freshly
// parsed row's fields.
struct CachedResult {
    std::optional<int> status;
    std::optional<long> delay;
    std::optional<std::optional<VideoInfo>> video;
    std::optional<std::optional<AudioInfo>> audio;
    std::optional<std::string> videoType;
};

// Result cache keyed by link text.
using ResultCache = std::map<std::string, CachedResult, std::less<>>;

} // namespace streamsift
