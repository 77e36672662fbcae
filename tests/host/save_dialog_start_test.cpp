/*
 * Checks how a suggested path is divided into the folder a save dialog opens in and the name it
 * proposes.
 */
#include "host/save_dialog_start.h"

#include <gtest/gtest.h>

#include <set>

namespace streamsift::host {
namespace {

// An existing folder is kept whole and leaves the name empty. Other paths split at the last slash,
// whether or not the folder exists, and "/list.csv" keeps "/" as its folder.
TEST(SaveDialogStart, SplitsTheDefaultPathIntoFolderAndName) {
    const std::set<std::string> folders{"/home/user/Downloads", "/home/user/Downloads/"};
    const auto isFolder = [&](const std::string& path) { return folders.contains(path); };
    struct Case {
        std::string defaultPath;
        SaveDialogStart start;
    };
    const Case cases[] = {
        {"/home/user/Downloads/streamsift-file-1.m3u", {"/home/user/Downloads", "streamsift-file-1.m3u"}},
        {"/home/user/Downloads", {"/home/user/Downloads", ""}},
        {"/home/user/Downloads/", {"/home/user/Downloads/", ""}},
        {"/missing/folder/list.csv", {"/missing/folder", "list.csv"}},
        {"/list.csv", {"/", "list.csv"}},
        {"list.csv", {"", "list.csv"}},
        {"", {"", ""}},
    };
    for (const auto& [defaultPath, start] : cases) {
        EXPECT_EQ(saveDialogStart(defaultPath, isFolder), start) << defaultPath;
    }
}

} // namespace
} // namespace streamsift::host
