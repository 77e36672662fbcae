/*
 * Replaces a file's content through C stdio and reports failures as text.
 */
#include "host/text_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace streamsift::host {

std::expected<void, std::string> writeTextFile(const std::string& path, std::string_view text) {
    const std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        return std::unexpected("path: " + path + ": " + std::strerror(errno));
    }
    // fwrite may only fill the buffer. Flushing here brings out errors such as a full disk, since
    // the result of the closing fclose is discarded.
    if (std::fwrite(text.data(), 1, text.size(), file.get()) != text.size() || std::fflush(file.get()) != 0) {
        return std::unexpected(std::string(std::strerror(errno)));
    }
    return {};
}

} // namespace streamsift::host
