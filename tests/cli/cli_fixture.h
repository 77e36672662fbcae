/*
 * Lets tests run the built command-line tool as a separate process through the shell. Each test
 * gets its own temporary folder, which holds its input files and the redirected streams and is
 * removed afterwards. The results are read back into strings, so a CliRun stays valid when a later
 * run overwrites those files.
 */
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace streamsift::testing {

namespace fs = std::filesystem;

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

inline void writeFile(const fs::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Runs the built tool with `args` (each quoted for the shell) and `input` on
// standard input, and collects what it printed.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run in parallel out of each other's
        // folders.
        dir_ = fs::temp_directory_path() /
               ("streamsift-cli-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path file(std::string_view name, std::string_view text) {
        const fs::path path = dir_ / name;
        writeFile(path, text);
        return path;
    }

    CliRun run(const std::vector<std::string>& args, std::string_view input = "") {
        // The names stdin, stdout and stderr in dir_ belong to run; a test's own file under one of
        // them would be overwritten.
        const fs::path in = file("stdin", input);
        std::string command = "'" STREAMSIFT_CLI_PATH "'";
        for (const auto& arg : args) {
            // Single quotes keep spaces and other special characters from the shell, so an
            // argument must not contain a single quote.
            command += " '" + arg + "'";
        }
        command += " <'" + in.string() + "' >'" + (dir_ / "stdout").string() + "' 2>'" + (dir_ / "stderr").string() +
                   "'";
        const int raw = std::system(command.c_str());
        CliRun result;
        // std::system returns a wait status rather than the exit code: on Linux, exit code 2
        // arrives as 512. Any end other than a normal exit becomes -1.
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = readFile(dir_ / "stdout");
        result.err = readFile(dir_ / "stderr");
        return result;
    }

    fs::path dir_;
};

} // namespace streamsift::testing
