/*
 * Checks that the downloads folder is reported with one trailing slash and that the desktop's
 * setting decides which folder it is.
 */
#include "host/downloads_dir.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace streamsift::host {
namespace {

TEST(DownloadsDirFrom, AppendsOneSlashOrFailsWhenThereIsNoFolder) {
    EXPECT_EQ(downloadsDirFrom("/home/user/Downloads").value(), "/home/user/Downloads/");
    EXPECT_EQ(downloadsDirFrom("/home/user/Downloads/").value(), "/home/user/Downloads/");
    // Null and empty text count alike as no folder. The cast gives both list elements the same
    // type, which the loop needs.
    for (const char* none : {static_cast<const char*>(nullptr), ""}) {
        const auto dir = downloadsDirFrom(none);
        ASSERT_FALSE(dir);
        EXPECT_EQ(dir.error(), "unable to determine base dir path");
    }
}

// The desktop's user-dirs.dirs names the folder; the answer follows it.
TEST(DownloadsDir, ReadsTheDesktopsUserDirectories) {
    const auto config = std::filesystem::temp_directory_path() / ("streamsift-user-dirs-" + std::to_string(getpid()));
    std::filesystem::create_directories(config);
    const auto saved = config / "Fetched Files";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // GLib reads it.
    std::ofstream(config / "user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"" << saved.string() << "\"\n";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // GLib caches these folders; without the reload, an earlier lookup in this process could still
    // supply the answer.
    g_reload_user_special_dirs_cache();

    EXPECT_EQ(downloadsDir().value(), saved.string() + "/");
    std::filesystem::remove_all(config);
}

} // namespace
} // namespace streamsift::host
