#pragma once

#include "core/playlist/m3u_base_object.h"

#include <string>
#include <vector>

namespace streamsift {

// JSON text of rows, written straight into a string: payloads of 100 000 rows
// cross to the page this way. Fields stand in record order; video and audio
// are null when absent.

// The whole record.
void appendM3uBaseObjectJson(std::string& out, const M3uBaseObject& row);

// The record as the page receives it: only the fields the page reads (index,
// url, groupTitle, tvgLogo, name, status, checked, video, audio). A load of
// 100 000 rows crosses to the page as one text, and every byte of it is
// written, copied to the web process and parsed there.
void appendChannelRowJson(std::string& out, const M3uBaseObject& row);

// A JSON array of whole records.
std::string m3uBaseObjectsJson(const std::vector<M3uBaseObject>& rows);

} // namespace streamsift
