/*
 * Moves whole texts between the commands and the system: input is read through raw descriptors
 * into one string, output goes through stdio. Failures come back as values, so the calling command
 * picks the exit status. Usage errors are the exception, as they are printed here and carry their
 * status with them.
 */
#include "cli/io_util.h"

#include "cli/commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace streamsift::cli {

namespace {

// Closes a descriptor the command opened itself; -1 stands for none.
struct OwnedFd {
    int fd;
    explicit OwnedFd(int owned) : fd(owned) {}
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;
    ~OwnedFd() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

} // namespace

std::expected<std::string, std::string> readInput(std::string_view source) {
    const bool standardInput = source == "-";
    const std::string name = standardInput ? std::string("standard input") : std::string(source);
    const int fd = standardInput ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::unexpected("cannot read " + name + ": " + std::strerror(errno));
    }
    // Standard input is not ours to close, so it is held as -1.
    const OwnedFd owned{standardInput ? -1 : fd};
    struct stat status {};
    // Opening a directory for reading succeeds, so it is caught here before the first read.
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        return std::unexpected("cannot read " + name + ": " + std::strerror(EISDIR));
    }
    std::string content;
    char buffer[65536];
    while (true) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) {
            break;
        }
        if (got < 0) {
            // A signal interrupted the read before any data came; trying again loses nothing.
            if (errno == EINTR) {
                continue;
            }
            return std::unexpected("cannot read " + name + ": " + std::strerror(errno));
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
    return content;
}

// The flush brings out write errors that buffering would otherwise hide until exit.
bool writeOutput(std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

int usageError(std::string_view command, std::string_view message) {
    std::cerr << "streamsift-cli " << command << ": " << message << "\nTry 'streamsift-cli --help'.\n";
    return kExitUsage;
}

} // namespace streamsift::cli
