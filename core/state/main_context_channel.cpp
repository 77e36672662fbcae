// The message-channel side of MainContext: operations by name with JSON
// arguments, and the patches that tell the page what changed.
#include "core/json_text.h"
#include "core/playlist/m3u_util.h"
#include "core/playlist/row_json.h"
#include "core/state/main_context.h"
#include "core/state/main_context_changes.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <span>

#include <string_view>
#include <unordered_map>

namespace streamsift {

namespace {

using Json = nlohmann::json;
using Reply = MainContext::Reply;
using Operation = void (*)(MainContext&, const Json&, Reply&);

// The text sent as the result of an operation that has nothing to return. A reply carries JSON, so
// an empty string would not do: it does not parse, while null does.
const std::string kNull = "null";

// Turns the outcome of an operation without a result into a reply: success becomes null, and a
// failure passes its message on as the error.
void replyVoid(Reply& reply, const std::expected<void, std::string>& outcome) {
    if (outcome) {
        reply(kNull);
    } else {
        reply(std::unexpected(outcome.error()));
    }
}

// A missing key or a value that is not an array of numbers throws a JSON exception here, which
// invoke turns into an error reply.
std::vector<long> indexesArg(const Json& args, const char* key) {
    return args.at(key).get<std::vector<long>>();
}

// An absent or null key leaves its field empty, meaning "do not touch", while an empty string is a
// value and is passed on as one. For example {"name":"A","url":null,"tvgLogo":""} sets name to "A"
// and tvgLogo to "", and leaves url and groupTitle unset. A value of another type throws.
RowChange changeArg(const Json& change) {
    RowChange result;
    auto take = [&](const char* key, std::optional<std::string>& field) {
        if (auto found = change.find(key); found != change.end() && !found->is_null()) {
            field = found->get<std::string>();
        }
    };
    take("name", result.name);
    take("url", result.url);
    take("tvgLogo", result.tvgLogo);
    take("groupTitle", result.groupTitle);
    return result;
}

// The table is built on the first call and shared afterwards. Its string_view keys point at string
// literals, which live as long as the program; a key made from a temporary string would dangle.
// Handlers are plain function pointers, so a lambda in the table cannot capture and gets all it
// needs from its parameters.
const std::unordered_map<std::string_view, Operation>& operations() {
    static const std::unordered_map<std::string_view, Operation> table{
        {"snapshot", [](MainContext& c, const Json&, Reply& r) { r(c.snapshotJson()); }},
        {"moreRows",
         [](MainContext& c, const Json&, Reply& r) {
             // The patch with the rows goes to the listener inside this call, so it is delivered
             // before the reply.
             c.moreRows();
             r(kNull);
         }},
        {"startUp",
         [](MainContext& c, const Json& a, Reply& r) {
             // A missing settingsText counts as empty text, but one that is present and not a
             // string is an argument error.
             c.startUp(a.value("settingsText", std::string{}));
             r(kNull);
         }},
        {"loadInput",
         [](MainContext& c, const Json& a, Reply& r) {
             // The callback holds its own copy of the reply, because the one passed in belongs to
             // invoke and may be gone when the load reports back. It is mutable since replyVoid
             // takes the reply by non-const reference.
             c.loadInput(a.at("text").get<std::string>(),
                         [r](std::expected<void, std::string> outcome) mutable { replyVoid(r, outcome); });
         }},
        {"getBodyType",
         [](MainContext& c, const Json& a, Reply& r) {
             // The playlist comes back as plain text and has to be quoted and escaped to be a
             // valid JSON reply.
             c.getBodyType(a.at("text").get<std::string>(), [r](std::string m3u) {
                 std::string out;
                 appendJsonString(out, m3u);
                 r(std::move(out));
             });
         }},
        {"changeOriginalM3uBody",
         [](MainContext& c, const Json& a, Reply& r) {
             replyVoid(r, c.changeOriginalM3uBody(a.at("text").get<std::string>()));
         }},
        {"clearDetailData",
         [](MainContext& c, const Json&, Reply& r) {
             c.clearDetailData();
             r(kNull);
         }},
        {"filterM3u",
         [](MainContext& c, const Json& a, Reply& r) {
             replyVoid(r, c.filterM3u(a.value("keywords", std::vector<std::string>{})));
         }},
        {"deleteShowM3uRow",
         [](MainContext& c, const Json& a, Reply& r) {
             // One operation name covers both forms. If both keys are given, indexes wins and
             // index is ignored; with neither, the lookup of index throws.
             if (a.contains("indexes")) {
                 c.deleteShowM3uRows(indexesArg(a, "indexes"));
             } else {
                 c.deleteShowM3uRow(a.at("index").get<long>());
             }
             r(kNull);
         }},
        {"onSelectedRow",
         [](MainContext& c, const Json& a, Reply& r) {
             c.onSelectedRow(a.at("index").get<long>());
             r(kNull);
         }},
        {"onSelectedOrNotAll",
         [](MainContext& c, const Json& a, Reply& r) {
             // The conditional yields a temporary holding a copy of the value, or null when
             // absent; binding it to a const reference keeps it alive to the end of the handler.
             const Json& value = a.contains("value") ? a.at("value") : Json();
             // Just a number equal to 1 counts as 1, so 1 and 1.0 do, while true, "1", 2, null and
             // a missing value become 0. Testing is_number first keeps get from throwing on other
             // types.
             c.onSelectedOrNotAll(value.is_number() && value.get<double>() == 1.0 ? 1 : 0);
             r(kNull);
         }},
        {"getAvailableOrNotAvailableIndex",
         [](MainContext& c, const Json& a, Reply& r) {
             r(Json(c.getAvailableOrNotAvailableIndex(a.at("status").get<int>())).dump());
         }},
        {"updateDataByIndex",
         [](MainContext& c, const Json& a, Reply& r) {
             // The arguments are converted before the method is entered, so a malformed one ends
             // in an error reply with no row changed.
             replyVoid(r, c.updateDataByIndex(indexesArg(a, "indexes"), changeArg(a.at("change"))));
         }},
        {"batchChangeGroupName",
         [](MainContext& c, const Json& a, Reply& r) {
             replyVoid(r, c.batchChangeGroupName(indexesArg(a, "indexes"), a.at("group").get<std::string>()));
         }},
        {"addGroupName",
         [](MainContext& c, const Json& a, Reply& r) {
             c.addGroupName(a.at("name").get<std::string>());
             r(kNull);
         }},
        {"onExportValidM3uData",
         [](MainContext& c, const Json&, Reply& r) {
             c.onExportValidM3uData();
             r(kNull);
         }},
        {"onChangeExportData",
         [](MainContext& c, const Json& a, Reply& r) {
             c.onChangeExportDataByIndexes(indexesArg(a, "indexes"));
             r(kNull);
         }},
        {"onChangeExportStr",
         [](MainContext& c, const Json&, Reply& r) {
             c.onChangeExportStr();
             r(kNull);
         }},
        {"changeDialogBodyData",
         [](MainContext& c, const Json&, Reply& r) {
             c.changeDialogBodyData();
             r(kNull);
         }},
        {"setUGroups",
         [](MainContext& c, const Json& a, Reply& r) {
             std::vector<GroupEntry> groups;
             for (const auto& g : a.at("groups")) {
                 // The key is required and checked defaults to false. The list is completed before
                 // it is handed over, so a bad entry throws while the current groups are still in
                 // place.
                 groups.push_back({g.at("key").get<std::string>(), g.value("checked", false)});
             }
             c.setUGroups(std::move(groups));
             r(kNull);
         }},
        {"changeVideoResolution",
         [](MainContext& c, const Json& a, Reply& r) {
             std::vector<ResolutionEntry> list;
             for (const auto& e : a.at("list")) {
                 list.push_back({e.at("name").get<std::string>(), e.at("value").get<std::string>(),
                                 e.value("checked", false)});
             }
             c.changeVideoResolution(std::move(list));
             r(kNull);
         }},
        {"getVideoResolutionList",
         [](MainContext&, const Json&, Reply& r) {
             Json list = Json::array();
             for (const auto& entry : getVideoResolutionList()) {
                 list.push_back({{"name", entry.name}, {"value", entry.value}});
             }
             r(list.dump());
         }},
        {"onCheckTheseLinkIsAvailable",
         [](MainContext& c, const Json&, Reply& r) {
             c.onCheckTheseLinkIsAvailable();
             r(kNull);
         }},
        {"pauseCheckUrlData",
         [](MainContext& c, const Json&, Reply& r) {
             c.pauseCheckUrlData();
             r(kNull);
         }},
        {"resumeCheckUrlData",
         [](MainContext& c, const Json&, Reply& r) {
             c.resumeCheckUrlData();
             r(kNull);
         }},
        {"strToCsv",
         [](MainContext& c, const Json& a, Reply& r) {
             auto rows = c.strToCsv(a.at("text").get<std::string>());
             if (rows) {
                 // By default dump throws on bytes that are not valid UTF-8; the replace handler
                 // writes U+FFFD for them, so one bad cell does not cost the whole table.
                 r(Json(*rows).dump(-1, ' ', false, Json::error_handler_t::replace));
             } else {
                 r(std::unexpected(rows.error()));
             }
         }},
        {"clientSaveFile",
         [](MainContext& c, const Json& a, Reply& r) {
             // The reply is sent by the completion callback, not when clientSaveFile returns.
             c.clientSaveFile(a.at("text").get<std::string>(), a.at("ext").get<std::string>(),
                              [r]() mutable { r(kNull); });
         }},
        {"saveExport",
         [](MainContext& c, const Json& a, Reply& r) {
             // There are two ways to a reply: an error returned here is reported at once, while a
             // successful return sends nothing, as the null reply comes from the callback.
             auto started = c.saveExport(a.at("ext").get<std::string>(), [r]() mutable { r(kNull); });
             if (!started) {
                 r(std::unexpected(started.error()));
             }
         }},
        {"onChangeSettings",
         [](MainContext& c, const Json& a, Reply& r) {
             std::string text;
             // The settings are already JSON text and are wrapped once more as a JSON string, so
             // that the page receives text it can store as it is, not an object.
             appendJsonString(text, c.onChangeSettings(settingsFromJson(a.at("settings"))));
             r(std::move(text));
         }},
        {"changeLanguage",
         [](MainContext& c, const Json& a, Reply& r) {
             c.changeLanguage(a.at("code").get<std::string>());
             r(kNull);
         }},
    };
    return table;
}

// How many rows of the list are still to come, when any are.
void appendRest(std::string& out, std::size_t rest) {
    // The leading comma means this must follow another member of the same object. With nothing
    // left the key is omitted, not written as 0.
    if (rest > 0) {
        out += ",\"rest\":" + std::to_string(rest);
    }
}

void appendRows(std::string& out, std::span<const M3uBaseObject> rows) {
    // Growing a string of 20 MB by doubling copies it and faults its pages in
    // again at every step; the rows' text plus the keys is close enough.
    std::size_t size = out.size() + 2;
    // The sum starts from the text already in out because reserve takes the total capacity. It is
    // an estimate: escaping can make a row longer, in which case the string simply grows.
    for (const auto& row : rows) {
        size += 160 + row.url.size() + row.groupTitle.size() + row.tvgLogo.size() + row.name.size();
    }
    out.reserve(size);
    out += '[';
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        appendChannelRowJson(out, rows[i]);
    }
    out += ']';
}

} // namespace

// Runs the handler directly, so a reply may be sent before invoke returns or later, from a
// callback that kept a copy. Failures reach the caller through the reply: an unknown name, bad
// arguments, or an error from the operation itself.
void MainContext::invoke(std::string_view name, const nlohmann::json& args, Reply reply) {
    const auto& table = operations();
    auto found = table.find(name);
    if (found == table.end()) {
        reply(std::unexpected("unknown operation: " + std::string(name)));
        return;
    }
    static const Json kNoArgs = Json::object();
    // Arguments that are no object, such as null, are read as an empty one. Operations with
    // optional arguments then use their defaults, where a lookup with a default on null would
    // throw.
    const Json& given = args.is_object() ? args : kNoArgs;
    try {
        found->second(*this, given, reply);
    } catch (const nlohmann::json::exception& error) {
        // Handlers copy the reply and do not move from it, so it is still usable here. Other
        // exception types are not caught and pass to the caller of invoke.
        reply(std::unexpected("invalid arguments of ctx." + std::string(name) + ": " + error.what()));
    }
}

bool MainContext::hasOperation(std::string_view name) {
    return operations().contains(name);
}

// An empty function switches patches off; publish then discards what was recorded, and the version
// stands still. A listener set later hears of later changes, so the earlier state has to come from
// snapshotJson.
void MainContext::setPatchListener(std::function<void(const std::string&)> listener) {
    patchListener_ = std::move(listener);
}

namespace {

// Writes the value of one published field.
void appendField(std::string& out, const MainContext& c, Field field) {
    // The caller has already written the key and the colon, so a new Field needs a case here as
    // well as in fieldName; without one the patch would hold a key with no value and no longer
    // parse.
    switch (field) {
    case Field::ExportDataStr:
        appendJsonString(out, c.exportDataStr());
        return;
    case Field::ExportData:
        // Unlike the shown rows, the export list is written whole each time it is marked.
        appendRows(out, c.exportData());
        return;
    case Field::UGroups: {
        Json list = Json::array();
        for (const auto& g : c.uGroups()) {
            list.push_back({{"key", g.key}, {"checked", g.checked}});
        }
        out += list.dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
    }
    case Field::VideoResolution: {
        Json list = Json::array();
        for (const auto& e : c.videoResolution()) {
            list.push_back({{"name", e.name}, {"value", e.value}, {"checked", e.checked}});
        }
        out += list.dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
    }
    case Field::Settings:
        // This is JSON text already; quoting it as the string fields are quoted would turn the
        // record into a string.
        out += settingsToJsonText(c.settings());
        return;
    case Field::HandleMod:
        out += std::to_string(c.handleMod());
        return;
    case Field::HasCheckedCount:
        out += std::to_string(c.hasCheckedCount());
        return;
    case Field::CheckUrlMod:
        out += std::to_string(c.checkUrlMod());
        return;
    case Field::NowMod:
        out += std::to_string(c.nowMod());
        return;
    case Field::NowPlatform:
        appendJsonString(out, c.nowPlatform());
        return;
    case Field::Language:
        appendJsonString(out, c.language());
        return;
    case Field::Count:
        return;
    }
}

// These names are the keys the page reads, so changing one changes the message format.
constexpr std::string_view fieldName(Field field) {
    switch (field) {
    case Field::ExportDataStr: return "exportDataStr";
    case Field::ExportData: return "exportData";
    case Field::UGroups: return "uGroups";
    case Field::VideoResolution: return "videoResolution";
    case Field::Settings: return "settings";
    case Field::HandleMod: return "handleMod";
    case Field::HasCheckedCount: return "hasCheckedCount";
    case Field::CheckUrlMod: return "checkUrlMod";
    case Field::NowMod: return "nowMod";
    case Field::NowPlatform: return "nowPlatform";
    case Field::Language: return "language";
    case Field::Count: break;
    }
    return {};
}

// The caller passes the same flag for a whole run of entries, which puts a comma before each one
// but the first.
void appendFieldEntry(std::string& out, const MainContext& c, Field field, bool& first) {
    out += first ? "" : ",";
    first = false;
    appendJsonString(out, fieldName(field));
    out += ':';
    appendField(out, c, field);
}

} // namespace

std::string MainContext::snapshotJson() {
    // The snapshot holds every row, so moreRows has nothing to add after it, and publish may send
    // updates for rows anywhere in the list. The version is not raised: the snapshot carries the
    // number of the latest patch.
    rowsSent_ = showM3uBody_.size();
    std::string out = "{\"version\":" + std::to_string(version_) + ",\"fields\":{";
    bool first = true;
    // Walking the fields by number relies on Field counting up from 0 without gaps, with Count
    // last.
    for (std::size_t f = 0; f < static_cast<std::size_t>(Field::Count); ++f) {
        appendFieldEntry(out, *this, static_cast<Field>(f), first);
    }
    // These values are the same for the whole run, so they have no Field and appear in the
    // snapshot alone. The comma is correct because the loop above has written at least one entry.
    out += ",\"headerHeight\":" + std::to_string(headerHeight);
    Json constants = Json::object();
    constants["languageList"] = Json::array();
    for (const auto& entry : languageList()) {
        constants["languageList"].push_back({{"code", entry.code}, {"name", entry.name}});
    }
    constants["videoPlayTypes"] = Json::array();
    for (const auto& entry : videoPlayTypes()) {
        constants["videoPlayTypes"].push_back({{"name", entry.name}, {"value", entry.value}});
    }
    out += ",\"languageList\":" + constants["languageList"].dump();
    out += ",\"videoPlayTypes\":" + constants["videoPlayTypes"].dump();
    out += "},\"showM3uBody\":{\"replace\":";
    appendRows(out, showM3uBody_);
    out += "}}";
    return out;
}

void MainContext::publish() {
    // Calling this with nothing recorded sends no patch and uses up no version number.
    if (changes_->empty()) {
        return;
    }
    if (!patchListener_) {
        // With nobody listening the record is dropped, or it would keep growing and be sent as
        // stale changes to a listener set later.
        changes_->clear();
        return;
    }
    ++version_;
    std::string out = "{\"version\":" + std::to_string(version_) + ",\"fields\":{";
    bool first = true;
    for (std::size_t f = 0; f < static_cast<std::size_t>(Field::Count); ++f) {
        if (changes_->marked(static_cast<Field>(f))) {
            appendFieldEntry(out, *this, static_cast<Field>(f), first);
        }
    }
    out += '}';
    using Rows = Changes::Rows;
    // An update of every row costs as much as the whole list, and the list is simpler to apply.
    const bool updateAll = changes_->rows == Rows::Update && changes_->updated.size() >= showM3uBody_.size();
    if (changes_->rows == Rows::Replace || updateAll) {
        // Sending starts over, even if the page had the whole list. With 300 rows all updated, the
        // patch replaces the list with the first 200 and gives a rest of 100, which moreRows then
        // delivers. The count must be set first, as the next lines use it.
        rowsSent_ = std::min(showM3uBody_.size(), firstRowsSent);
        out += ",\"showM3uBody\":{\"replace\":";
        appendRows(out, std::span(showM3uBody_).first(rowsSent_));
        appendRest(out, showM3uBody_.size() - rowsSent_);
        out += '}';
    } else if (changes_->rows == Rows::Update) {
        out += ",\"showM3uBody\":{\"update\":[";
        bool firstRow = true;
        for (RowId id : changes_->updated) {
            // An id can have left the table since it was recorded, and a row beyond rowsSent_ will
            // be written in its current state later. Both are skipped, so the update list may end
            // up empty. The set is unordered, so rows come in no particular order.
            if (auto found = positionOfId_.find(id); found != positionOfId_.end() && found->second < rowsSent_) {
                out += firstRow ? "" : ",";
                firstRow = false;
                appendChannelRowJson(out, showM3uBody_[found->second]);
            }
        }
        out += "]}";
    } else if (changes_->rows == Rows::Remove) {
        // Removed rows are named by their index, in the order the removals were recorded.
        out += ",\"showM3uBody\":{\"remove\":" + Json(changes_->removed).dump() + "}";
    }
    out += '}';
    // The record is cleared before the listener runs, so a change recorded during that call is
    // kept for the next patch instead of being wiped.
    changes_->clear();
    patchListener_(out);
}

// Each call sends one part. For 12 000 rows the replacing patch brings 200 with a rest of 11 800;
// three calls then bring 5 000 (rest 6 800), 5 000 (rest 1 800) and 1 800 with no rest, and a
// further call sends nothing.
void MainContext::moreRows() {
    if (!patchListener_ || rowsSent_ >= showM3uBody_.size()) {
        return;
    }
    const std::size_t count = std::min(rowsPerAppend, showM3uBody_.size() - rowsSent_);
    // Parts take numbers from the same version sequence as publish, and the empty fields object
    // keeps the shape of the other patches.
    std::string out = "{\"version\":" + std::to_string(++version_) + ",\"fields\":{},\"showM3uBody\":{\"append\":";
    appendRows(out, std::span(showM3uBody_).subspan(rowsSent_, count));
    // The count moves on after the rows are written and before the rest is computed: earlier, the
    // span would skip a part; later, the rest would include the rows just sent.
    rowsSent_ += count;
    appendRest(out, showM3uBody_.size() - rowsSent_);
    out += "}}";
    patchListener_(out);
}

} // namespace streamsift
