#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace streamsift {

// One of the user's own playlists. The settings page stores entries without a
// link when the typed line had no comma.
struct CustomLink {
    std::string name;
    std::optional<std::string> url;
    bool operator==(const CustomLink&) const = default;
};

// A number key of the stored record: holds no number (JSON null) when the
// settings page could not read the typed text as one.
using NullableNumber = std::optional<double>;

// The user's settings record. A default-made record holds the built-in
// defaults. A record read from the store replaces them whole, so every key may
// be missing (an empty optional); only the number keys can also hold null.
struct Settings {
    std::optional<NullableNumber> httpRequestTimeout = NullableNumber{8000};
    std::optional<std::vector<CustomLink>> customLink = std::vector<CustomLink>{};
    std::optional<NullableNumber> concurrent = NullableNumber{1};
    std::optional<std::string> language = std::string("en");
    std::optional<std::string> privateHost = std::string();
    std::optional<std::string> playerSource = std::string("application/x-mpegURL");

    bool operator==(const Settings&) const = default;
};

// The record as JSON, keys in record order, missing keys left out, null for a
// number key without a number; whole numbers are written without a fraction.
nlohmann::ordered_json settingsToJson(const Settings& settings);
std::string settingsToJsonText(const Settings& settings);

// The record held by a JSON object: each key of the record that the object
// holds with a value of the right kind. A key with a value of another kind
// (a text where a number belongs, say) cannot stand in the record and is left
// out, as if missing. A value that is not an object gives a record with no key.
Settings settingsFromJson(const nlohmann::json& value);

void to_json(nlohmann::ordered_json& json, const Settings& settings);
void from_json(const nlohmann::json& json, Settings& settings);

// What the load at window start makes of the text stored under "settings".
struct SettingsLoad {
    std::optional<Settings> settings; // the stored record; empty: the defaults stay
    std::string language;             // the language to apply with the stored record
    std::vector<std::string> log;     // diagnostic lines for the console
};

SettingsLoad loadStoredSettings(std::string_view storedText);

// Corrections for values that the settings page or a hand-edited store can put
// into the record but that no request may use. Both give whole numbers of at
// least 1; see settings.cpp for the rules.
long effectiveHttpRequestTimeout(const Settings& settings);
int effectiveConcurrent(const Settings& settings);

} // namespace streamsift
