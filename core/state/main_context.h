#pragma once

#include "core/check/check_run.h"
#include "core/executor.h"
#include "core/net/http_client.h"
#include "core/playlist/m3u_base_object.h"
#include "core/state/host_services.h"
#include "core/state/settings.h"

#include <nlohmann/json_fwd.hpp>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace streamsift {

struct GroupEntry {
    std::string key;
    bool checked = false;
    bool operator==(const GroupEntry&) const = default;
};

struct ResolutionEntry {
    std::string name;
    std::string value;
    bool checked = false;
    bool operator==(const ResolutionEntry&) const = default;
};

struct LanguageEntry {
    std::string code;
    std::string name;
};

struct PlayTypeEntry {
    std::string name;
    std::string value;
};

// The editable fields of a row; the fields present are applied.
struct RowChange {
    std::optional<std::string> name;
    std::optional<std::string> url;
    std::optional<std::string> tvgLogo;
    std::optional<std::string> groupTitle;
};

// The state object of one window: the loaded playlist as text and as rows, the
// table, the filters, the export, the check run, the settings and the facts the
// host reports. Everything runs on the executor's thread; operations that wait
// for the host or the network let other operations run in between.
//
// Row identity. Operations name rows by `index`, which is unique among the
// shown rows at any moment but is renumbered 1, 2, 3... by a filter with a
// selection, so it cannot say which playlist entry a row came from. Every row
// therefore also carries a RowId, given to each entry of the playlist text
// when it is loaded and carried through every re-derivation of the rows from
// that text (filters re-read the same text, so the n-th entry keeps its id) and
// through every rewrite of the text by an edit. An edit, a deletion or a check
// result goes to the row with the id of the row the caller named by index, so
// it always reaches the channel the user meant, however the table was filtered
// or numbered in between.
class MainContext final : private CheckRunTable {
public:
    MainContext(Executor& executor, HttpClient& http, HostServices& host);
    ~MainContext() override;
    MainContext(const MainContext&) = delete;
    MainContext& operator=(const MainContext&) = delete;

    // Fields.
    const std::string& originalM3uBody() const { return originalM3uBody_; }
    const std::string& exportDataStr() const { return exportDataStr_; }
    const std::vector<M3uBaseObject>& exportData() const { return exportData_; }
    const std::vector<GroupEntry>& uGroups() const { return uGroups_; }
    const std::vector<ResolutionEntry>& videoResolution() const { return videoResolution_; }
    const Settings& settings() const { return settings_; }
    const std::vector<M3uBaseObject>& showM3uBody() const { return showM3uBody_; }
    int handleMod() const { return handleMod_; }
    long hasCheckedCount() const { return hasCheckedCount_; }
    static constexpr int headerHeight = 145;
    int checkUrlMod() const { return checkUrlMod_; }
    int nowMod() const { return nowMod_; }
    const std::string& nowPlatform() const { return nowPlatform_; }
    const std::string& language() const { return language_; }
    static const std::vector<LanguageEntry>& languageList();
    static const std::vector<PlayTypeEntry>& videoPlayTypes();

    // Start-up: loads the stored settings text and applies its language, then
    // asks the host for the operating-system type and the run mode.
    void startUp(std::string_view storedSettings);

    // Loading and clearing.
    std::expected<void, std::string> changeOriginalM3uBody(std::string text);
    void clearDetailData();
    void getBodyType(std::string text, std::function<void(std::string)> done);
    // getBodyType followed by changeOriginalM3uBody of its result; `done` is
    // told once the rows are published, before the load has finished its
    // own bookkeeping (what is asked of the context next runs after it).
    void loadInput(std::string text, std::function<void(std::expected<void, std::string>)> done);

    // Table operations.
    std::expected<void, std::string> filterM3u(const std::vector<std::string>& keywords);
    void deleteShowM3uRow(long index);
    void deleteShowM3uRows(const std::vector<long>& indexes);
    void onSelectedRow(long index);
    void onSelectedOrNotAll(int value);
    std::vector<long> getAvailableOrNotAvailableIndex(int status);
    std::expected<void, std::string> updateDataByIndex(const std::vector<long>& indexes, const RowChange& change);
    std::expected<void, std::string> batchChangeGroupName(const std::vector<long>& indexes, const std::string& group);
    void addGroupName(const std::string& name);
    void setUGroups(std::vector<GroupEntry> groups);
    void changeVideoResolution(std::vector<ResolutionEntry> list);

    // Export.
    void onExportValidM3uData();
    void onChangeExportData(std::vector<M3uBaseObject> rows);
    void onChangeExportDataByIndexes(const std::vector<long>& indexes);
    void onChangeExportStr();
    void changeDialogBodyData();
    std::expected<std::vector<std::vector<std::string>>, std::string> strToCsv(std::string_view text) const;
    void clientSaveFile(std::string text, std::string ext, std::function<void()> done = {});
    std::expected<void, std::string> saveExport(std::string_view ext, std::function<void()> done = {});

    // Check run.
    void onCheckTheseLinkIsAvailable();
    void pauseCheckUrlData();
    void resumeCheckUrlData();

    // Settings and language. onChangeSettings gives the record's JSON text,
    // which the page stores under "settings".
    std::string onChangeSettings(Settings record);
    void changeLanguage(std::string code);

    // The message channel: runs operation `name` with its arguments by name;
    // the reply carries the result as JSON text, or the failure's message.
    using Reply = std::function<void(std::expected<std::string, std::string>)>;
    void invoke(std::string_view name, const nlohmann::json& args, Reply reply);
    // Whether invoke knows operation `name` (names are compared exactly).
    static bool hasOperation(std::string_view name);

    // Called after every operation or check batch that changed published
    // state, with the patch as JSON text (see docs/message-channel.md).
    void setPatchListener(std::function<void(const std::string& patchJson)> listener);
    // Every published field, as one patch, with every row: the page that
    // takes it has the whole list, so no rows are streamed to it later.
    std::string snapshotJson();

    // A replaced list reaches the page in parts: the first part in the patch
    // of the change, so the table can draw at once, and each further part in
    // a patch of `append` when the page asks for it with moreRows, once it
    // has taken the last one in. A page flooded with 100 000 rows at once
    // drew its table half a second later; asked for, the parts come between
    // its frames, its clicks and the check results. Patches of a list not
    // sent whole say how many rows are still to come ("rest").
    static constexpr std::size_t firstRowsSent = 200;
    static constexpr std::size_t rowsPerAppend = 5'000;
    // Publishes the next part of the list, if any is left.
    void moreRows();

private:
    struct Changes;

    // CheckRunTable.
    int checkBatchSize() const override;
    std::chrono::milliseconds checkTimeLimit() const override;
    bool hasStatus(RowId id) const override;
    bool isPaused() const override;
    void recordOutcome(const CheckTarget& target, bool available) override;
    void batchRecorded(long progress) override;
    void loopEnded() override;

    // Gives back the rows replaced, for the caller to free once it has
    // published: freeing 100 000 rows takes as long as writing their patch.
    [[nodiscard]] std::vector<M3uBaseObject> replaceRows(std::vector<M3uBaseObject> rows, std::vector<RowId> ids);
    // changeOriginalM3uBody, telling `shown` as soon as the page has the rows.
    void loadText(std::string text, const std::function<void(std::expected<void, std::string>)>& shown);
    std::expected<void, std::string> readEntries();
    void reindex();
    M3uBaseObject* rowById(RowId id);
    std::optional<RowId> idOfIndex(long index) const;
    void deriveGroups();
    void publish();

    Executor& executor_;
    HttpClient& http_;
    HostServices& host_;
    std::shared_ptr<MainContext*> self_; // host answers hold a weak reference to it

    std::string originalM3uBody_;
    std::string exportDataStr_;
    std::vector<M3uBaseObject> exportData_;
    std::vector<GroupEntry> uGroups_;
    std::vector<ResolutionEntry> videoResolution_;
    Settings settings_;
    std::vector<M3uBaseObject> showM3uBody_;
    int handleMod_ = 0;
    long hasCheckedCount_ = 0;
    int checkUrlMod_ = 0;
    int nowMod_ = 0;
    std::string nowPlatform_;
    std::string language_ = "en";

    // The rows that reading originalM3uBody_ gives (without check results), and
    // their ids, in order; empty when the text holds no channel. Reading the
    // same text always gives the same rows, so filters start from this copy
    // instead of reading the text again.
    std::vector<M3uBaseObject> entries_;
    std::vector<RowId> entryIds_;
    RowId nextId_ = 1;
    // Parallel to showM3uBody_, and the look-ups into it.
    std::vector<RowId> showIds_;
    std::unordered_map<long, std::size_t> positionOfIndex_;
    std::unordered_map<RowId, std::size_t> positionOfId_;

    ResultCache videoInfoRef_;
    std::unique_ptr<CheckRun> run_;

    std::unique_ptr<Changes> changes_;
    long version_ = 0;
    // How many leading rows of showM3uBody_ the page has been sent; the rest
    // follow in `append` patches. A row not yet sent needs no update patch:
    // it is written as it stands when its turn comes.
    std::size_t rowsSent_ = 0;
    std::function<void(const std::string&)> patchListener_;
};

} // namespace streamsift
