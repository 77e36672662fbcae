/*
 * Keeps a playlist in two forms, the stored entries and the table shown, and loads, filters,
 * edits, exports and checks it. Loading fills both forms, a filter rebuilds the table from the
 * entries and the cached check results, and an edit goes to both and rewrites the playlist text.
 * Row ids tie the forms together, because a filter renumbers the indexes. Methods change the
 * state, mark the change in changes_ and then call publish(). Callbacks given to the host or to
 * getBodyType test a weak pointer to self_ before they touch the context.
 */
#include "core/state/main_context.h"

#include "core/playlist/body_type.h"
#include "core/playlist/m3u_util.h"
#include "core/playlist/playlist_text.h"
#include "core/playlist/playlist_writer.h"
#include "core/state/main_context_changes.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <unordered_set>
#include <utility>

namespace streamsift {

namespace {

// The class is set to an empty string rather than left unset. filterM3u therefore uses it in place
// of the entry's own class, and an empty class passes every class filter.
CachedResult availableResult() {
    CachedResult result;
    result.status = kAvailable;
    result.delay = -1;
    result.video = std::optional<VideoInfo>{};
    result.audio = std::optional<AudioInfo>{};
    result.videoType = std::string{};
    return result;
}

CachedResult unavailableResult() {
    CachedResult result;
    result.status = kUnavailable;
    return result;
}

// Only the fields present in the change are written. nameSetsSearchName is true for shown rows;
// for stored entries it is false, since updateDataByIndex reads those again from the rewritten
// text.
void applyChange(M3uBaseObject& row, const RowChange& change, bool nameSetsSearchName) {
    if (change.name) {
        row.name = *change.name;
        if (nameSetsSearchName) {
            row.sName = *change.name;
        }
    }
    if (change.url) {
        row.url = *change.url;
    }
    if (change.tvgLogo) {
        row.tvgLogo = *change.tvgLogo;
    }
    if (change.groupTitle) {
        row.groupTitle = *change.groupTitle;
    }
}

} // namespace

// self_ holds a pointer to this context in a shared cell of its own. Callbacks keep a weak pointer
// to the cell, which expires with the context, so a late answer can tell that there is nothing
// left to update.
MainContext::MainContext(Executor& executor, HttpClient& http, HostServices& host)
    : executor_(executor),
      http_(http),
      host_(host),
      self_(std::make_shared<MainContext*>(this)),
      changes_(std::make_unique<Changes>()) {}

// Defined here because destroying changes_ needs the full type of Changes.
MainContext::~MainContext() = default;

const std::vector<LanguageEntry>& MainContext::languageList() {
    static const std::vector<LanguageEntry> list{{"en", "English"}, {"zh", "中文"}};
    return list;
}

const std::vector<PlayTypeEntry>& MainContext::videoPlayTypes() {
    static const std::vector<PlayTypeEntry> list{{"mac", "application/x-mpegURL"}, {"windows", "video/mp2t"}};
    return list;
}

// ---- Start-up -------------------------------------------------------------

void MainContext::startUp(std::string_view storedSettings) {
    SettingsLoad load = loadStoredSettings(storedSettings);
    for (const auto& line : load.log) {
        std::cerr << line << '\n';
    }
    // Without stored settings the current settings and language stay as they are; the log lines
    // above are printed in either case.
    if (load.settings) {
        changeLanguage(load.language);
        settings_ = std::move(*load.settings);
        changes_->mark(Field::Settings);
    }
    // The answers come later; a window closed by then takes no answer.
    auto whenAlive = [alive = std::weak_ptr<MainContext*>(self_)](auto apply) {
        // Wraps a handler so that it runs only while the context exists and is followed by
        // publish(). The handlers below therefore just set a field and mark it, and on failure
        // leave the old value in place.
        return [alive, apply](auto answer) {
            if (auto self = alive.lock()) {
                apply(**self, std::move(answer));
                (*self)->publish();
            }
        };
    };
    host_.osType(whenAlive([](MainContext& c, std::expected<std::string, std::string> answer) {
        if (!answer) {
            std::cerr << "now os type failed: " << answer.error() << '\n';
            return;
        }
        std::cerr << "now os type " << *answer << '\n';
        c.nowPlatform_ = *answer;
        c.changes_->mark(Field::NowPlatform);
    }));
    host_.runMode(whenAlive([](MainContext& c, std::expected<int, std::string> answer) {
        if (!answer) {
            std::cerr << "now mod failed: " << answer.error() << '\n';
            return;
        }
        c.nowMod_ = *answer;
        std::cerr << "now mod " << *answer << '\n';
        c.changes_->mark(Field::NowMod);
    }));
    publish();
}

// ---- Loading and clearing -------------------------------------------------

void MainContext::clearDetailData() {
    // Reset first, so that the old run can record nothing into the state cleared below.
    run_.reset(); // answers of its requests now go nowhere
    hasCheckedCount_ = 0;
    exportDataStr_.clear();
    handleMod_ = 0;
    checkUrlMod_ = 0;
    originalM3uBody_.clear();
    entries_.clear();
    entryIds_.clear();
    // Results are cached by link; clearing them keeps those of the previous playlist from being
    // applied to the next one.
    videoInfoRef_.clear();
    // Holding the old rows in a local delays freeing them until after publish().
    auto replaced = replaceRows({}, {});
    changes_->mark(Field::HasCheckedCount);
    changes_->mark(Field::ExportDataStr);
    changes_->mark(Field::HandleMod);
    changes_->mark(Field::CheckUrlMod);
    publish();
}

std::expected<void, std::string> MainContext::changeOriginalM3uBody(std::string text) {
    std::expected<void, std::string> outcome;
    // loadText calls shown before it returns, both on success and on failure, so outcome is filled
    // in time and the captured reference is still valid.
    loadText(std::move(text), [&outcome](std::expected<void, std::string> shown) { outcome = std::move(shown); });
    return outcome;
}

void MainContext::loadText(std::string text, const std::function<void(std::expected<void, std::string>)>& shown) {
    // Clearing comes first, so a text that can't be read leaves an empty table, while
    // originalM3uBody_ still holds that text.
    clearDetailData();
    originalM3uBody_ = std::move(text);
    auto read = readEntries();
    if (!read) {
        publish();
        shown(std::move(read));
        return;
    }
    std::vector<RowId> ids(entries_.size());
    for (auto& id : ids) {
        // nextId_ goes on counting from one playlist to the next, so an id from an earlier text
        // does not match a new row.
        id = nextId_++;
    }
    // The rows read are shown as they are, and the caller is told, before the
    // copy that later filters start from is made: the page reads the patch
    // and opens the table meanwhile instead of waiting for a copy of 100 000
    // rows. Whatever the caller asks next runs after the copy.
    (void)replaceRows(std::move(entries_), std::move(ids));
    // Reads the groups from the shown rows, so it has to come after replaceRows.
    deriveGroups();
    publish();
    shown({});
    // Both lists were moved into the table above and are empty until here; filterM3u called before
    // this point would report a parse error.
    entries_ = showM3uBody_;
    entryIds_ = showIds_;
}

// Replaces entries_ only. The caller must bring entryIds_ back to the same length and order, since
// the two lists are read by position. On failure entries_ is left empty.
std::expected<void, std::string> MainContext::readEntries() {
    auto rows = parseOriginalBodyToList(originalM3uBody_);
    if (!rows) {
        entries_.clear();
        return std::unexpected(rows.error().message);
    }
    entries_ = std::move(*rows);
    return {};
}

void MainContext::getBodyType(std::string text, std::function<void(std::string)> done) {
    std::weak_ptr<MainContext*> alive = self_;
    streamsift::getBodyType(std::move(text), http_, executor_,
                            std::chrono::milliseconds(effectiveHttpRequestTimeout(settings_)),
                            [alive, done = std::move(done)](std::string m3u) {
                                // Once the context is gone the answer is dropped and done is not
                                // called.
                                if (alive.lock()) {
                                    done(std::move(m3u));
                                }
                            });
}

void MainContext::loadInput(std::string text, std::function<void(std::expected<void, std::string>)> done) {
    std::weak_ptr<MainContext*> alive = self_;
    getBodyType(std::move(text), [alive, done = std::move(done)](std::string m3u) {
        // The context is reached through the shared cell instead of a captured this, so the
        // pointer is used only after the lock has succeeded.
        if (auto self = alive.lock()) {
            (*self)->loadText(std::move(m3u), done);
        }
    });
}

// ---- Table ------------------------------------------------------------------

std::vector<M3uBaseObject> MainContext::replaceRows(std::vector<M3uBaseObject> rows, std::vector<RowId> ids) {
    // rows and ids must have equal length and matching order, because reindex reads both at each
    // position. The old rows go back to the caller, who decides when to pay for freeing them.
    std::vector<M3uBaseObject> replaced = std::exchange(showM3uBody_, std::move(rows));
    showIds_ = std::move(ids);
    reindex();
    changes_->replaceRows();
    return replaced;
}

// Must run after any change to the order or number of shown rows, as both maps hold positions in
// showM3uBody_. If an index occurs twice, emplace keeps the first position.
void MainContext::reindex() {
    positionOfIndex_.clear();
    positionOfId_.clear();
    positionOfIndex_.reserve(showM3uBody_.size());
    positionOfId_.reserve(showM3uBody_.size());
    for (std::size_t i = 0; i < showM3uBody_.size(); ++i) {
        positionOfIndex_.emplace(showM3uBody_[i].index, i);
        positionOfId_.emplace(showIds_[i], i);
    }
}

// The pointer is good only until the shown rows are next replaced; null means that the row is not
// in the table now.
M3uBaseObject* MainContext::rowById(RowId id) {
    auto found = positionOfId_.find(id);
    return found == positionOfId_.end() ? nullptr : &showM3uBody_[found->second];
}

// Turns the number shown in the table into the id that stays with the row when a filter renumbers
// it.
std::optional<RowId> MainContext::idOfIndex(long index) const {
    auto found = positionOfIndex_.find(index);
    if (found == positionOfIndex_.end()) {
        return std::nullopt;
    }
    return showIds_[found->second];
}

// Lists each group once, in order of first appearance and unchecked: rows in News, Sport, News
// give News, Sport. The set holds views into the rows, which do not change during the loop.
void MainContext::deriveGroups() {
    std::vector<GroupEntry> groups;
    std::unordered_set<std::string_view> seen;
    for (const auto& row : showM3uBody_) {
        if (seen.insert(row.groupTitle).second) {
            groups.push_back({row.groupTitle, false});
        }
    }
    uGroups_ = std::move(groups);
    changes_->mark(Field::UGroups);
}

// A row must pass the class, keyword and group tests together; within one test a single match is
// enough, and a test with nothing chosen passes every row. Each call starts from the stored
// entries, so filters do not pile up.
std::expected<void, std::string> MainContext::filterM3u(const std::vector<std::string>& keywords) {
    if (entries_.empty()) {
        return std::unexpected(std::string(kParseErrorMessage));
    }
    std::vector<std::string_view> groups;
    for (const auto& group : uGroups_) {
        if (group.checked) {
            groups.push_back(group.key);
        }
    }
    std::vector<std::string_view> classes;
    for (const auto& entry : videoResolution_) {
        if (entry.checked) {
            classes.push_back(entry.value);
        }
    }
    // The entries hold each link once (reading keeps the first row of a
    // link), so the rows need only their cached results, not a second pass
    // that drops repeated links. The replaced rows are freed after the patch
    // is sent, while the page reads it.
    if (keywords.empty() && groups.empty() && classes.empty()) {
        // With no filter the entries are copied with the indexes they already have; only the
        // filtered path below renumbers.
        std::vector<M3uBaseObject> rows = entries_;
        for (auto& row : rows) {
            applyCachedResult(row, videoInfoRef_);
        }
        auto replaced = replaceRows(std::move(rows), entryIds_);
        publish();
        return {};
    }
    std::vector<std::string> lowered;
    lowered.reserve(keywords.size());
    for (const auto& keyword : keywords) {
        lowered.push_back(toLowerCase(keyword));
    }
    auto contains = [](const std::vector<std::string_view>& list, std::string_view value) {
        return std::find(list.begin(), list.end(), value) != list.end();
    };
    // The tests run on the stored entries and only the rows that pass are
    // copied; the class a row is tested by is the one its cached result gives it.
    std::vector<M3uBaseObject> kept;
    std::vector<RowId> keptIds;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const auto& row = entries_[i];
        // The cached class wins over the stored one, even when it is empty; an entry without a
        // cached class keeps its own.
        std::string_view videoType = row.videoType;
        if (auto cached = videoInfoRef_.find(row.url); cached != videoInfoRef_.end() && cached->second.videoType) {
            videoType = *cached->second.videoType;
        }
        // A row whose class is not known passes, so choosing a class does not hide links without a
        // result.
        const bool classOk = classes.empty() || videoType.empty() || contains(classes, videoType);
        // Only the keywords are lower-cased here; sName is searched as it stands. An empty keyword
        // is found in every row.
        const bool keywordOk = lowered.empty() || std::any_of(lowered.begin(), lowered.end(), [&](const auto& k) {
                                   return row.sName.find(k) != std::string::npos;
                               });
        const bool groupOk = groups.empty() || contains(groups, row.groupTitle);
        if (classOk && keywordOk && groupOk) {
            M3uBaseObject& added = kept.emplace_back(row);
            // The size already counts the new row, so numbering starts at 1: if only the second
            // and fifth entries pass, they get indexes 1 and 2 but keep their ids.
            added.index = static_cast<long>(kept.size());
            applyCachedResult(added, videoInfoRef_);
            keptIds.push_back(entryIds_[i]);
        }
    }
    auto replaced = replaceRows(std::move(kept), std::move(keptIds));
    publish();
    return {};
}

void MainContext::deleteShowM3uRow(long index) {
    deleteShowM3uRows({index});
}

// Takes rows out of the shown table only. entries_ and the playlist text keep them, so a later
// filterM3u can show them again.
void MainContext::deleteShowM3uRows(const std::vector<long>& indexes) {
    std::unordered_set<long> doomed;
    for (long index : indexes) {
        // Unknown indexes are left out and repeated ones counted once, so the subtraction in
        // reserve below can't go under zero.
        if (positionOfIndex_.contains(index)) {
            doomed.insert(index);
        }
    }
    if (doomed.empty()) {
        return;
    }
    std::vector<M3uBaseObject> rows;
    std::vector<RowId> ids;
    rows.reserve(showM3uBody_.size() - doomed.size());
    ids.reserve(rows.capacity());
    // rowsSent_ counts rows from the front of the table, so it must drop by the removed rows that
    // lie within that part. With rowsSent_ 3, removing positions 1 and 4 of five leaves positions
    // 0 and 2 of the first three, and the count becomes 2.
    std::size_t sentAndKept = 0;
    for (std::size_t i = 0; i < showM3uBody_.size(); ++i) {
        if (!doomed.contains(showM3uBody_[i].index)) {
            sentAndKept += i < rowsSent_ ? 1 : 0;
            rows.push_back(std::move(showM3uBody_[i]));
            ids.push_back(showIds_[i]);
        }
    }
    rowsSent_ = sentAndKept;
    showM3uBody_ = std::move(rows);
    showIds_ = std::move(ids);
    reindex();
    for (long index : indexes) {
        // Erasing from the set reports each removed row once, in the caller's order: for {4, 4, 9}
        // with no row 9, only 4 is reported, one time.
        if (doomed.erase(index) > 0) {
            changes_->removeRow(index);
        }
    }
    publish();
}

void MainContext::onSelectedRow(long index) {
    auto found = positionOfIndex_.find(index);
    if (found == positionOfIndex_.end()) {
        return;
    }
    auto& row = showM3uBody_[found->second];
    row.checked = !row.checked;
    changes_->updateRow(showIds_[found->second]);
    publish();
}

void MainContext::onSelectedOrNotAll(int value) {
    // 1 checks every shown row and any other value unchecks them. Rows already in the wanted state
    // are not marked, which keeps the update small.
    const bool checked = value == 1;
    for (std::size_t i = 0; i < showM3uBody_.size(); ++i) {
        if (showM3uBody_[i].checked != checked) {
            showM3uBody_[i].checked = checked;
            changes_->updateRow(showIds_[i]);
        }
    }
    publish();
}

// Makes the selection match the status exactly: rows with another status are unchecked, even those
// the user had checked. The indexes are returned in table order.
std::vector<long> MainContext::getAvailableOrNotAvailableIndex(int status) {
    std::vector<long> selected;
    for (std::size_t i = 0; i < showM3uBody_.size(); ++i) {
        auto& row = showM3uBody_[i];
        const bool checked = row.status == status;
        if (checked) {
            selected.push_back(row.index);
        }
        if (row.checked != checked) {
            row.checked = checked;
            changes_->updateRow(showIds_[i]);
        }
    }
    publish();
    return selected;
}

// Applies one change to the shown rows, then to the stored entries, and rebuilds the playlist text
// from those entries. The text is then read again, so the entries are what a fresh load of it
// would give.
std::expected<void, std::string> MainContext::updateDataByIndex(const std::vector<long>& indexes,
                                                                const RowChange& change) {
    // The new group is listed before the playlist text is read, so a text
    // without channels still leaves the group offered.
    if (change.groupTitle) {
        addGroupName(*change.groupTitle);
    }
    if (entries_.empty()) {
        return std::unexpected(std::string(kParseErrorMessage));
    }
    // The entries are matched by id, not by index: after a filter, shown row 1 may be the fifth
    // entry.
    std::unordered_set<RowId> targets;
    for (long index : indexes) {
        auto found = positionOfIndex_.find(index);
        if (found == positionOfIndex_.end()) {
            continue;
        }
        applyChange(showM3uBody_[found->second], change, true);
        targets.insert(showIds_[found->second]);
        changes_->updateRow(showIds_[found->second]);
    }

    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (targets.contains(entryIds_[i])) {
            applyChange(entries_[i], change, false);
        }
    }
    originalM3uBody_ = writeM3u(entries_);

    // The rewritten text keeps the entries in order, but an edit can make one
    // unreadable or repeat another's link; carry each id to the entry read back
    // from it by walking both lists together.
    const std::vector<M3uBaseObject> written = std::move(entries_);
    std::vector<RowId> carried;
    if (readEntries()) {
        std::size_t next = 0;
        for (const auto& row : entries_) {
            // writeM3uEntry ends with LF, which is added to raw to make the two comparable. If
            // entries with ids 1, 2, 3 are written and the second can't be read back, the walk
            // skips it and carries 1 and 3.
            while (next < written.size() && writeM3uEntry(written[next]) != row.raw + "\n") {
                ++next;
            }
            // An entry that matches none of the remaining written ones gets a fresh id.
            carried.push_back(next < written.size() ? entryIds_[next++] : nextId_++);
        }
    }
    // If reading failed, carried is empty, and so is entries_; the two stay equal in length.
    entryIds_ = std::move(carried);
    publish();
    return {};
}

std::expected<void, std::string> MainContext::batchChangeGroupName(const std::vector<long>& indexes,
                                                                   const std::string& group) {
    RowChange change;
    change.groupTitle = group;
    return updateDataByIndex(indexes, change);
}

// Names are compared exactly, so a different case or an extra space makes a new group. A new group
// is added at the end, unchecked.
void MainContext::addGroupName(const std::string& name) {
    const bool present = std::any_of(uGroups_.begin(), uGroups_.end(), [&](const auto& g) { return g.key == name; });
    if (!present) {
        uGroups_.push_back({name, false});
        changes_->mark(Field::UGroups);
    }
    publish();
}

// The checked marks in the new list take effect at the next filterM3u; the table is not filtered
// here.
void MainContext::setUGroups(std::vector<GroupEntry> groups) {
    uGroups_ = std::move(groups);
    changes_->mark(Field::UGroups);
    publish();
}

void MainContext::changeVideoResolution(std::vector<ResolutionEntry> list) {
    videoResolution_ = std::move(list);
    changes_->mark(Field::VideoResolution);
    publish();
}

// ---- Export -------------------------------------------------------------------

void MainContext::onExportValidM3uData() {
    // The checked rows are copied, so later edits or filters in the table do not alter the export.
    std::vector<M3uBaseObject> rows;
    for (const auto& row : showM3uBody_) {
        if (row.checked) {
            rows.push_back(row);
        }
    }
    onChangeExportData(std::move(rows));
}

void MainContext::onChangeExportData(std::vector<M3uBaseObject> rows) {
    exportData_ = std::move(rows);
    changes_->mark(Field::ExportData);
    publish();
}

// Narrows and reorders the export to the given indexes: with rows 1, 2, 3, the list {3, 1, 3, 8}
// leaves rows 3 and 1. The map points into exportData_, which is replaced only after the new list
// is complete.
void MainContext::onChangeExportDataByIndexes(const std::vector<long>& indexes) {
    std::unordered_map<long, const M3uBaseObject*> byIndex;
    for (const auto& row : exportData_) {
        byIndex.emplace(row.index, &row);
    }
    std::vector<M3uBaseObject> rows;
    rows.reserve(indexes.size());
    for (long index : indexes) {
        if (auto found = byIndex.find(index); found != byIndex.end()) {
            rows.push_back(*found->second);
            byIndex.erase(found); // each row once, however often it is named
        }
    }
    onChangeExportData(std::move(rows));
}

void MainContext::onChangeExportStr() {
    // saveExport writes exportDataStr_, not exportData_, so this must run after the export rows
    // change for the file to show it.
    exportDataStr_ = writeM3u(exportData_);
    changes_->mark(Field::ExportDataStr);
    publish();
}

void MainContext::changeDialogBodyData() {
    // Fills the same export text from the whole playlist, including edits, in place of the chosen
    // export rows.
    exportDataStr_ = originalM3uBody_;
    changes_->mark(Field::ExportDataStr);
    publish();
}

std::expected<std::vector<std::vector<std::string>>, std::string> MainContext::strToCsv(std::string_view text) const {
    auto rows = streamsift::strToCsv(text);
    if (!rows) {
        return std::unexpected(rows.error().message);
    }
    return std::move(*rows);
}

// Runs three host calls in a chain: find the folder, ask for a path, write the file. done is
// called after success, failure or cancelling, but not if the context goes away before the write
// starts. Failures go only to the error log.
void MainContext::clientSaveFile(std::string text, std::string ext, std::function<void()> done) {
    std::weak_ptr<MainContext*> alive = self_;
    // An empty failure text stands for success or cancelling, and nothing is logged for it.
    auto finish = [done](std::string_view failure) {
        if (!failure.empty()) {
            std::cerr << "save file: " << failure << '\n';
        }
        if (done) {
            done();
        }
    };
    host_.downloadsDir([this, alive, text = std::move(text), ext = std::move(ext),
                        finish](std::expected<std::string, std::string> dir) mutable {
        // This test must come before any use of host_, which is reached through the captured this.
        if (!alive.lock()) {
            return;
        }
        if (!dir) {
            finish(dir.error());
            return;
        }
        const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
        // The folder already ends with "/". The time in milliseconds makes a clash with an earlier
        // proposed name unlikely.
        std::string proposed = *dir + "streamsift-file-" + std::to_string(millis) + "." + ext;
        std::vector<FileFilter> filters{{proposed, {ext}}};
        host_.saveDialog(proposed, std::move(filters),
                         [this, alive, text = std::move(text),
                          finish](std::expected<std::optional<std::string>, std::string> chosen) mutable {
                             if (!alive.lock()) {
                                 return;
                             }
                             if (!chosen) {
                                 finish(chosen.error());
                                 return;
                             }
                             // Two layers: the outer one tells whether the dialog worked, the
                             // inner one whether a path was chosen.
                             if (!*chosen) {
                                 finish({}); // cancelled: nothing is written
                                 return;
                             }
                             // The last callback uses only finish and not the context, so it needs
                             // no test of alive.
                             host_.writeTextFile(**chosen, std::move(text),
                                                 [finish](std::expected<std::monostate, std::string> written) {
                                                     finish(written ? std::string_view{} : written.error());
                                                 });
                         });
    });
}

// An unknown format or a text that can't be parsed is returned as an error at once, and done is
// not called. Errors in the later steps do not reach this return value.
std::expected<void, std::string> MainContext::saveExport(std::string_view ext, std::function<void()> done) {
    if (ext == "m3u") {
        clientSaveFile(exportDataStr_, "m3u", std::move(done));
        return {};
    }
    if (ext == "csv") {
        auto rows = strToCsv(exportDataStr_);
        if (!rows) {
            return std::unexpected(rows.error());
        }
        clientSaveFile(csvText(*rows), "csv", std::move(done));
        return {};
    }
    return std::unexpected("unknown export format: " + std::string(ext));
}

// ---- Check run --------------------------------------------------------------

void MainContext::onCheckTheseLinkIsAvailable() {
    // handleMod_ stays 1 during a pause as well, so a paused run has to be resumed and can't be
    // started anew.
    if (handleMod_ == 1) {
        return;
    }
    checkUrlMod_ = 1;
    handleMod_ = 1;
    changes_->mark(Field::CheckUrlMod);
    changes_->mark(Field::HandleMod);
    std::vector<CheckTarget> runList;
    runList.reserve(showM3uBody_.size());
    for (std::size_t i = 0; i < showM3uBody_.size(); ++i) {
        // Ids and links are copied, so the run's list holds still while the table is filtered or
        // rows are deleted.
        runList.push_back({showIds_[i], showM3uBody_[i].url});
    }
    CheckRunTable& table = *this;
    run_ = std::make_unique<CheckRun>(std::move(runList), http_, executor_, table, hasCheckedCount_);
    // State is set and published before the loop starts: the loop asks isPaused(), and loopEnded()
    // acts only while checkUrlMod_ is 1.
    publish();
    run_->startLoop();
}

void MainContext::pauseCheckUrlData() {
    // Sets only the flag; the run object is kept, so resumeCheckUrlData can start its loop again.
    checkUrlMod_ = 2;
    changes_->mark(Field::CheckUrlMod);
    publish();
}

void MainContext::resumeCheckUrlData() {
    // Must be set before startLoop, or isPaused() would still answer true.
    checkUrlMod_ = 1;
    changes_->mark(Field::CheckUrlMod);
    publish();
    if (run_) {
        run_->startLoop();
    } else {
        loopEnded(); // an empty run list: the loop ends at once
    }
}

// Computed from the settings on each call, so a changed setting counts from the next time it is
// asked for.
int MainContext::checkBatchSize() const {
    return effectiveConcurrent(settings_);
}

std::chrono::milliseconds MainContext::checkTimeLimit() const {
    return std::chrono::milliseconds(effectiveHttpRequestTimeout(settings_));
}

// An id that is no longer in the table counts as having no status.
bool MainContext::hasStatus(RowId id) const {
    auto found = positionOfId_.find(id);
    return found != positionOfId_.end() && showM3uBody_[found->second].status != kUnchecked;
}

bool MainContext::isPaused() const {
    return checkUrlMod_ == 2;
}

void MainContext::recordOutcome(const CheckTarget& target, bool available) {
    // The cache is written even if the row has left the table, so filterM3u can apply the result
    // when the link is shown again.
    videoInfoRef_[target.url] = available ? availableResult() : unavailableResult();
    if (auto* row = rowById(target.id)) {
        row->status = available ? kAvailable : kUnavailable;
        // The row gets the same values as the cached result, and details from an earlier check are
        // cleared for either outcome.
        row->video.reset();
        row->audio.reset();
        row->videoType.clear();
        row->delay = available ? -1 : 0;
        // Not published here; batchRecorded sends the row changes of a batch together with the
        // progress.
        changes_->updateRow(target.id);
    }
}

void MainContext::batchRecorded(long progress) {
    hasCheckedCount_ = progress;
    changes_->mark(Field::HasCheckedCount);
    publish();
}

void MainContext::loopEnded() {
    // When the loop stops because of a pause, checkUrlMod_ is 2 and both fields stay, so the run
    // can go on later. Otherwise handleMod_ becomes 2 and a new run may start.
    if (checkUrlMod_ == 1) {
        handleMod_ = 2;
        checkUrlMod_ = 0;
        changes_->mark(Field::HandleMod);
        changes_->mark(Field::CheckUrlMod);
    }
    publish();
}

// ---- Settings and language --------------------------------------------------

std::string MainContext::onChangeSettings(Settings record) {
    // The text is made before record is moved from. It is handed back to the caller; nothing is
    // stored on disk here.
    std::string text = settingsToJsonText(record);
    settings_ = std::move(record);
    changes_->mark(Field::Settings);
    publish();
    return text;
}

// The code is taken as it is, without a look at languageList().
void MainContext::changeLanguage(std::string code) {
    language_ = std::move(code);
    changes_->mark(Field::Language);
    publish();
}

} // namespace streamsift
