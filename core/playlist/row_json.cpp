#include "core/playlist/row_json.h"

#include "core/json_text.h"

#include <charconv>

namespace streamsift {

namespace {

template <class Number>
void appendNumber(std::string& out, Number value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void appendKey(std::string& out, std::string_view key) {
    out += '"';
    out += key;
    out += "\":";
}

void appendStringField(std::string& out, std::string_view key, std::string_view value) {
    appendKey(out, key);
    appendJsonString(out, value);
    out += ',';
}

void appendVideo(std::string& out, const std::optional<VideoInfo>& video) {
    if (!video) {
        out += "null";
        return;
    }
    out += "{\"width\":";
    appendNumber(out, video->width);
    out += ",\"height\":";
    appendNumber(out, video->height);
    out += ",\"codec\":";
    appendJsonString(out, video->codec);
    out += '}';
}

void appendAudio(std::string& out, const std::optional<AudioInfo>& audio) {
    if (!audio) {
        out += "null";
        return;
    }
    out += "{\"codec\":";
    appendJsonString(out, audio->codec);
    out += ",\"channels\":";
    appendNumber(out, audio->channels);
    out += '}';
}

void appendRow(std::string& out, const M3uBaseObject& row, bool withSource) {
    out += "{\"index\":";
    appendNumber(out, row.index);
    out += ',';
    appendStringField(out, "url", row.url);
    appendStringField(out, "groupTitle", row.groupTitle);
    appendStringField(out, "tvgLogo", row.tvgLogo);
    appendKey(out, "tvgLanguage");
    out += '[';
    for (std::size_t i = 0; i < row.tvgLanguage.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        appendJsonString(out, row.tvgLanguage[i]);
    }
    out += "],";
    appendStringField(out, "tvgCountry", row.tvgCountry);
    appendStringField(out, "tvgId", row.tvgId);
    appendStringField(out, "name", row.name);
    appendStringField(out, "sName", row.sName);
    if (withSource) {
        appendStringField(out, "originalData", row.originalData);
        appendStringField(out, "raw", row.raw);
    }
    out += "\"status\":";
    appendNumber(out, row.status);
    out += row.checked ? ",\"checked\":true,\"video\":" : ",\"checked\":false,\"video\":";
    appendVideo(out, row.video);
    out += ",\"audio\":";
    appendAudio(out, row.audio);
    out += ',';
    appendStringField(out, "videoType", row.videoType);
    out += "\"delay\":";
    appendNumber(out, row.delay);
    out += '}';
}

} // namespace

void appendM3uBaseObjectJson(std::string& out, const M3uBaseObject& row) {
    appendRow(out, row, true);
}

void appendChannelRowJson(std::string& out, const M3uBaseObject& row) {
    appendRow(out, row, false);
}

std::string m3uBaseObjectsJson(const std::vector<M3uBaseObject>& rows) {
    std::string out;
    std::size_t size = 2;
    for (const auto& row : rows) {
        size += 256 + row.raw.size() * 2 + row.name.size() * 2 + row.groupTitle.size() + row.tvgLogo.size();
    }
    out.reserve(size);
    out += '[';
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        appendM3uBaseObjectJson(out, rows[i]);
    }
    out += ']';
    return out;
}

} // namespace streamsift
