#pragma once

#include "core/check/check_run.h"
#include "core/state/main_context.h"

#include <bitset>
#include <vector>
#include <unordered_set>

namespace streamsift {

// The published fields of a MainContext, in the order patches list them.
enum class Field : std::size_t {
    ExportDataStr,
    ExportData,
    UGroups,
    VideoResolution,
    Settings,
    HandleMod,
    HasCheckedCount,
    CheckUrlMod,
    NowMod,
    NowPlatform,
    Language,
    Count,
};

// What changed since the last patch. Rows are tracked apart from the fields so
// that a patch carries only the rows that changed, unless the list was
// replaced or the changes are too mixed to describe in one step.
struct MainContext::Changes {
    enum class Rows { None, Replace, Update, Remove };

    std::bitset<static_cast<std::size_t>(Field::Count)> fields;
    Rows rows = Rows::None;
    std::unordered_set<RowId> updated;
    std::vector<long> removed;

    void mark(Field field) { fields.set(static_cast<std::size_t>(field)); }
    bool marked(Field field) const { return fields.test(static_cast<std::size_t>(field)); }

    void replaceRows() {
        rows = Rows::Replace;
        updated.clear();
        removed.clear();
    }
    void updateRow(RowId id) {
        if (rows == Rows::None || rows == Rows::Update) {
            rows = Rows::Update;
            updated.insert(id);
        } else if (rows == Rows::Remove) {
            replaceRows();
        }
    }
    void removeRow(long index) {
        if (rows == Rows::None || rows == Rows::Remove) {
            rows = Rows::Remove;
            removed.push_back(index);
        } else if (rows == Rows::Update) {
            replaceRows();
        }
    }
    bool empty() const { return fields.none() && rows == Rows::None; }
    void clear() {
        fields.reset();
        rows = Rows::None;
        updated.clear();
        removed.clear();
    }
};

} // namespace streamsift
