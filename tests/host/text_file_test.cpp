/*
 * Checks that text reaches the disk byte for byte and that a failed write explains itself. The
 * fixture gives each test a folder of its own making and removes it afterwards.
 */
#include "host/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace streamsift::host {
namespace {

// A file that cannot be opened also reads as empty text, so the tests assert that the write
// succeeded before they compare.
std::string contentOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

class TextFileTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(folder_); }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("streamsift-text-file-" + std::to_string(getpid()));
};

TEST_F(TextFileTest, WritesUtf8WithoutAByteOrderMarkAndReplacesTheWholeContent) {
    const auto file = folder_ / "list.m3u";
    ASSERT_TRUE(writeTextFile(file, "#EXTM3U\n#EXTINF:-1,\u4e2d\u6587\nhttp://a/1\n"));
    EXPECT_EQ(contentOf(file), "#EXTM3U\n#EXTINF:-1,\u4e2d\u6587\nhttp://a/1\n");
    // The new text is shorter than the old one, so leftover bytes would show if the file were not
    // truncated.
    ASSERT_TRUE(writeTextFile(file, "short"));
    EXPECT_EQ(contentOf(file), "short");
    ASSERT_TRUE(writeTextFile(file, ""));
    EXPECT_EQ(contentOf(file), "");
}

TEST_F(TextFileTest, AFileThatCannotBeCreatedNamesThePathAndTheSystemError) {
    // Nothing creates the "missing" folder, and the write is expected to fail rather than create
    // it.
    const std::string file = (folder_ / "missing" / "list.m3u").string();
    const auto written = writeTextFile(file, "text");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), "path: " + file + ": No such file or directory");
}

} // namespace
} // namespace streamsift::host
