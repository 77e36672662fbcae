/*
 * Builds JSON by appending straight to one output string, without a document tree in between.
 * Small helpers each write one piece, and the two row writers chain them in a fixed order. The
 * helpers differ in who writes the comma: string fields and the language list end with one, while
 * the check state and the video and audio values do not. Whoever reorders the fields must keep
 * that in balance.
 */
#include "core/playlist/row_json.h"

#include "core/json_text.h"

#include <charconv>

namespace streamsift {

namespace {

template <class Number>
void appendNumber(std::string& out, Number value) {
    // A 64-bit integer needs at most 20 characters. to_chars writes no terminating null, so the
    // text ends at result.ptr.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// The key is written without escaping, so it must hold no quote, backslash or control character.
void appendKey(std::string& out, std::string_view key) {
    out += '"';
    out += key;
    out += "\":";
}

// The trailing comma means that another field must follow; as the last field before the closing
// brace this would give invalid JSON.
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

void appendLanguages(std::string& out, const std::vector<std::string>& languages) {
    out += '[';
    for (std::size_t i = 0; i < languages.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        appendJsonString(out, languages[i]);
    }
    out += "],";
}

// Ends without a comma, so appendChannelRowJson can close the object right after it, while
// appendM3uBaseObjectJson adds the comma itself before videoType.
void appendCheckState(std::string& out, const M3uBaseObject& row) {
    out += "\"status\":";
    appendNumber(out, row.status);
    out += row.checked ? ",\"checked\":true,\"video\":" : ",\"checked\":false,\"video\":";
    appendVideo(out, row.video);
    out += ",\"audio\":";
    appendAudio(out, row.audio);
}

// Opens the object and leaves it open after a comma; the caller adds at least one more field and
// the closing brace.
void appendIndexAndLink(std::string& out, const M3uBaseObject& row) {
    out += "{\"index\":";
    appendNumber(out, row.index);
    out += ',';
    appendStringField(out, "url", row.url);
    appendStringField(out, "groupTitle", row.groupTitle);
    appendStringField(out, "tvgLogo", row.tvgLogo);
}

} // namespace

void appendM3uBaseObjectJson(std::string& out, const M3uBaseObject& row) {
    appendIndexAndLink(out, row);
    appendKey(out, "tvgLanguage");
    appendLanguages(out, row.tvgLanguage);
    appendStringField(out, "tvgCountry", row.tvgCountry);
    appendStringField(out, "tvgId", row.tvgId);
    appendStringField(out, "name", row.name);
    appendStringField(out, "sName", row.sName);
    appendStringField(out, "originalData", row.originalData);
    appendStringField(out, "raw", row.raw);
    appendCheckState(out, row);
    out += ',';
    appendStringField(out, "videoType", row.videoType);
    out += "\"delay\":";
    appendNumber(out, row.delay);
    out += '}';
}

void appendChannelRowJson(std::string& out, const M3uBaseObject& row) {
    appendIndexAndLink(out, row);
    appendStringField(out, "name", row.name);
    appendCheckState(out, row);
    out += '}';
}

std::string m3uBaseObjectsJson(const std::vector<M3uBaseObject>& rows) {
    std::string out;
    std::size_t size = 2;
    for (const auto& row : rows) {
        // An estimate, not a bound: 256 stands for the keys and short values, and the doubled
        // sizes leave room for repeated text and escapes. A longer row only makes the string grow.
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
