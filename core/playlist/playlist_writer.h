#pragma once

#include "core/playlist/m3u_base_object.h"
#include "core/playlist/m3u_util.h"

#include <string>
#include <string_view>
#include <vector>

namespace streamsift {

// One row's entry as the M3U writer writes it: the entry line with tvg-id,
// tvg-logo and group-title, LF, the link, LF. Values go in as they are.
std::string writeM3uEntry(const M3uBaseObject& row);

// "#EXTM3U", LF, then the entry of every row in list order.
std::string writeM3u(const std::vector<M3uBaseObject>& rows);

// Rows of cells; the rows of strToCsv have four cells each.
using CsvRows = std::vector<std::vector<std::string>>;

// The header "名称", "链接", "分组", "台标", then name, url, groupTitle and
// tvgLogo of every row the text reads into (de-duplicated like every parse).
ParseResult<CsvRows> strToCsv(std::string_view text);

// CSV text of RFC 4180: cells joined by ",", rows by LF with none after the
// last; a cell holding a comma, a double quote, LF or CR is quoted, with its
// double quotes doubled.
std::string csvText(const CsvRows& rows);

} // namespace streamsift
