/*
 * Turns rows into M3U text and playlist text into CSV. Both text writers add up the size first,
 * reserve once and then append, so a long list costs few reallocations. The CSV path has two
 * steps: strToCsv parses the playlist into rows of cells, and csvText joins and quotes them.
 */
#include "core/playlist/playlist_writer.h"

namespace streamsift {

namespace {

void appendEntry(std::string& out, const M3uBaseObject& row) {
    out += "#EXTINF:-1 tvg-id=\"";
    out += row.tvgId;
    out += "\" tvg-logo=\"";
    out += row.tvgLogo;
    out += "\" group-title=\"";
    out += row.groupTitle;
    out += "\",";
    out += row.name;
    out += '\n';
    out += row.url;
    out += '\n';
}

// 19 characters up to the tvg-id value, 12 up to the logo, 15 up to the group, 2 before the name
// and two LFs make 50. Keep it in step with appendEntry, or the reservations fall short.
constexpr std::size_t kEntryFrame = 50; // the fixed text of one written entry

void appendCsvCell(std::string& out, std::string_view cell) {
    if (cell.find_first_of(",\"\n\r") == std::string_view::npos) {
        out += cell;
        return;
    }
    out += '"';
    for (char c : cell) {
        // Doubling keeps the quote from ending the cell: a"b is written as "a""b".
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
}

} // namespace

std::string writeM3uEntry(const M3uBaseObject& row) {
    std::string entry;
    entry.reserve(kEntryFrame + row.tvgId.size() + row.tvgLogo.size() + row.groupTitle.size() + row.name.size() +
                  row.url.size());
    appendEntry(entry, row);
    return entry;
}

std::string writeM3u(const std::vector<M3uBaseObject>& rows) {
    // 8 is the length of "#EXTM3U" with its LF.
    std::size_t size = 8;
    for (const auto& row : rows) {
        size += kEntryFrame + row.tvgId.size() + row.tvgLogo.size() + row.groupTitle.size() + row.name.size() +
                row.url.size();
    }
    std::string text;
    text.reserve(size);
    text += "#EXTM3U\n";
    for (const auto& row : rows) {
        appendEntry(text, row);
    }
    return text;
}

ParseResult<CsvRows> strToCsv(std::string_view text) {
    auto rows = parseOriginalBodyToList(text);
    if (!rows) {
        return std::unexpected(rows.error());
    }
    CsvRows cells;
    cells.reserve(rows->size() + 1);
    cells.push_back({"名称", "链接", "分组", "台标"});
    for (auto& row : *rows) {
        cells.push_back({std::move(row.name), std::move(row.url), std::move(row.groupTitle), std::move(row.tvgLogo)});
    }
    return cells;
}

std::string csvText(const CsvRows& rows) {
    std::size_t size = 0;
    for (const auto& row : rows) {
        for (const auto& cell : row) {
            size += cell.size() + 1;
        }
    }
    std::string text;
    // The extra sixteenth leaves room for quotes, which the count above leaves out.
    text.reserve(size + size / 16);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (r > 0) {
            text += '\n';
        }
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            if (c > 0) {
                text += ',';
            }
            appendCsvCell(text, rows[r][c]);
        }
    }
    return text;
}

} // namespace streamsift
