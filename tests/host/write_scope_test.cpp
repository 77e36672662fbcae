/*
 * Checks which files may be written: those directly inside the downloads folder and those chosen
 * in a save dialog. The folder is passed to each check, while chosen paths accumulate in the
 * WriteScope through allowChosen, so each test starts with a fresh scope.
 */
#include "host/write_scope.h"

#include <gtest/gtest.h>

namespace streamsift::host {
namespace {

// The folder ends with a slash, the form downloadsDir returns, and is optional because there may
// be none.
const std::optional<std::string> downloads = "/home/user/Downloads/";

struct ScopeCase {
    std::string path;
    bool allowed;
};

// The folder matches without regard to case, but subfolders and names that start with a dot are
// refused. "/home/user/Downloads/../Downloads/list.m3u" is refused too, although it leads back
// inside.
TEST(WriteScope, AllowsOnlyFilesDirectlyInsideDownloads) {
    const WriteScope scope;
    const ScopeCase cases[] = {
        {"/home/user/Downloads/streamsift-file-1700000000000.m3u", true},
        {"/home/user/downloads/LIST.CSV", true},
        {"/HOME/USER/DOWNLOADS/list.csv", true},
        {"/home/user/Downloads/name with spaces.m3u", true},
        {"/home/user/Downloads/sub/list.m3u", false},
        {"/home/user/Downloads/.hidden", false},
        {"/home/user/Downloads/", false},
        {"/home/user/Downloads", false},
        {"/home/user/Downloads/../.bashrc", false},
        {"/home/user/Downloads/../Downloads/list.m3u", false},
        {"/home/user/Downloads/..", false},
        {"/home/user/Downloadsx/list.m3u", false},
        {"/home/user/Documents/list.m3u", false},
        {"list.m3u", false},
        {"", false},
    };
    for (const auto& [path, allowed] : cases) {
        const auto checked = scope.check(path, downloads);
        EXPECT_EQ(checked.has_value(), allowed) << path;
        // Testing checked again keeps error() from being called on a success when the expectation
        // above has failed.
        if (!allowed && !checked) {
            EXPECT_EQ(checked.error(), "path not allowed on the configured scope: " + path);
        }
    }
}

TEST(WriteScope, AllowsPathsChosenInASaveDialogAnywhere) {
    WriteScope scope;
    EXPECT_FALSE(scope.check("/tmp/elsewhere/list.csv", downloads));
    scope.allowChosen("/tmp/elsewhere/list.csv");
    scope.allowChosen("/home/user/Downloads/sub/.chosen");
    EXPECT_TRUE(scope.check("/tmp/elsewhere/list.csv", downloads));
    // A choice also lifts the limits on subfolders and hidden names.
    EXPECT_TRUE(scope.check("/home/user/Downloads/sub/.chosen", downloads));
    EXPECT_TRUE(scope.check("/tmp/elsewhere/list.csv", std::nullopt));
    EXPECT_FALSE(scope.check("/tmp/elsewhere/other.csv", downloads));
    // Chosen paths are compared exactly, including case, unlike the downloads folder.
    EXPECT_FALSE(scope.check("/tmp/elsewhere/LIST.csv", downloads));
}

// The ban on ".." outranks a choice, so allowing this very path changes nothing.
TEST(WriteScope, NeverAllowsAParentComponentEvenWhenChosen) {
    WriteScope scope;
    scope.allowChosen("/tmp/a/../b.csv");
    EXPECT_FALSE(scope.check("/tmp/a/../b.csv", downloads));
}

TEST(WriteScope, WithoutADownloadsFolderOnlyChosenPathsAreAllowed) {
    const WriteScope scope;
    EXPECT_FALSE(scope.check("/home/user/Downloads/list.m3u", std::nullopt));
}

} // namespace
} // namespace streamsift::host
