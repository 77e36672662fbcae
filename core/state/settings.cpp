#include "core/state/settings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace streamsift {

namespace {

constexpr double kLargestExactWhole = 9007199254740992.0; // 2^53

nlohmann::ordered_json numberJson(const NullableNumber& number) {
    if (!number) {
        return nullptr;
    }
    const double value = *number;
    if (std::isfinite(value) && std::floor(value) == value && std::fabs(value) <= kLargestExactWhole) {
        return static_cast<std::int64_t>(value);
    }
    return value;
}

std::optional<NullableNumber> numberField(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) {
        return std::nullopt;
    }
    if (found->is_null()) {
        return NullableNumber{};
    }
    if (found->is_number()) {
        return NullableNumber{found->get<double>()};
    }
    return std::nullopt;
}

std::optional<std::string> textField(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

// Entries that are not objects are dropped; a name that is not text reads as
// empty and a link that is not text as none, which is how the settings page
// shows such entries anyway.
std::optional<std::vector<CustomLink>> customLinkField(const nlohmann::json& object) {
    const auto found = object.find("customLink");
    if (found == object.end() || !found->is_array()) {
        return std::nullopt;
    }
    std::vector<CustomLink> links;
    for (const auto& entry : *found) {
        if (!entry.is_object()) {
            continue;
        }
        links.push_back({textField(entry, "name").value_or(""), textField(entry, "url")});
    }
    return links;
}

} // namespace

nlohmann::ordered_json settingsToJson(const Settings& settings) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    if (settings.httpRequestTimeout) {
        json["httpRequestTimeout"] = numberJson(*settings.httpRequestTimeout);
    }
    if (settings.customLink) {
        nlohmann::ordered_json links = nlohmann::ordered_json::array();
        for (const auto& link : *settings.customLink) {
            nlohmann::ordered_json entry = {{"name", link.name}};
            if (link.url) {
                entry["url"] = *link.url;
            }
            links.push_back(std::move(entry));
        }
        json["customLink"] = std::move(links);
    }
    if (settings.concurrent) {
        json["concurrent"] = numberJson(*settings.concurrent);
    }
    if (settings.language) {
        json["language"] = *settings.language;
    }
    if (settings.privateHost) {
        json["privateHost"] = *settings.privateHost;
    }
    if (settings.playerSource) {
        json["playerSource"] = *settings.playerSource;
    }
    return json;
}

std::string settingsToJsonText(const Settings& settings) {
    // Typed text may hold bytes that are no UTF-8; they become U+FFFD rather
    // than making the stored text unreadable.
    return settingsToJson(settings).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

Settings settingsFromJson(const nlohmann::json& value) {
    Settings settings{std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    if (!value.is_object()) {
        return settings;
    }
    settings.httpRequestTimeout = numberField(value, "httpRequestTimeout");
    settings.customLink = customLinkField(value);
    settings.concurrent = numberField(value, "concurrent");
    settings.language = textField(value, "language");
    settings.privateHost = textField(value, "privateHost");
    settings.playerSource = textField(value, "playerSource");
    return settings;
}

void to_json(nlohmann::ordered_json& json, const Settings& settings) {
    json = settingsToJson(settings);
}

void from_json(const nlohmann::json& json, Settings& settings) {
    settings = settingsFromJson(json);
}

SettingsLoad loadStoredSettings(std::string_view storedText) {
    SettingsLoad load;
    if (storedText.empty()) {
        return load;
    }
    load.log.push_back("----" + std::string(storedText));
    nlohmann::json value;
    try {
        value = nlohmann::json::parse(storedText);
    } catch (const nlohmann::json::parse_error& error) {
        load.log.push_back(std::string("stored settings are not JSON: ") + error.what());
        return load;
    }
    if (value.is_null()) {
        load.log.push_back("stored settings are null");
        return load;
    }
    // A stored value that is no record at all (a number, say) cannot be the
    // settings; it is treated like damaged text, so the defaults stay.
    if (!value.is_object()) {
        load.log.push_back("stored settings are not a record: " + value.dump());
        return load;
    }
    load.settings = settingsFromJson(value);
    // A record without a language starts the interface in English, the
    // language it shows before any settings are loaded.
    load.language = load.settings->language.value_or("en");
    return load;
}

// Corrections. A time limit that is missing, null, zero or negative cannot
// be what the user meant as a limit, so the built-in 8000 ms applies; a
// fraction is rounded down (then at least 1 ms), and anything past 2^31-1 ms
// (24.8 days) is clamped there so that it fits every timer interface. A batch
// size that is missing, null or below 1 becomes 1, the built-in default; a
// fraction is rounded down (then at least 1), and more than 100 000 links at
// once is clamped to 100 000, far beyond any useful batch.
long effectiveHttpRequestTimeout(const Settings& settings) {
    constexpr long kDefault = 8000;
    constexpr long kLargest = 2147483647;
    if (!settings.httpRequestTimeout || !*settings.httpRequestTimeout) {
        return kDefault;
    }
    const double value = **settings.httpRequestTimeout;
    if (!(value > 0)) {
        return kDefault;
    }
    if (value >= static_cast<double>(kLargest)) {
        return kLargest;
    }
    return std::max(1L, static_cast<long>(std::floor(value)));
}

int effectiveConcurrent(const Settings& settings) {
    constexpr int kSmallest = 1;
    constexpr int kLargest = 100000;
    if (!settings.concurrent || !*settings.concurrent) {
        return kSmallest;
    }
    const double value = **settings.concurrent;
    if (!(value >= kSmallest)) {
        return kSmallest;
    }
    if (value >= kLargest) {
        return kLargest;
    }
    return static_cast<int>(std::floor(value));
}

} // namespace streamsift
