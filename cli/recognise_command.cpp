/*
 * Runs playlist recognition on one input and prints the resulting text. getBodyType() hands its
 * result to a callback, so the command drives a RunLoop on its own thread until that callback has
 * filled `result`. Bad arguments end the command before the input is read.
 */
#include "cli/commands.h"
#include "cli/io_util.h"

#include "core/net/http_bridge.h"
#include "core/playlist/body_type.h"
#include "core/playlist/playlist_text.h"
#include "core/run_loop.h"

#include <charconv>
#include <iostream>
#include <optional>
#include <string>

namespace streamsift::cli {

int runRecogniseCommand(std::span<const std::string_view> args) {
    std::string_view source = "-";
    bool haveSource = false;
    long timeout = 8000; // the settings' default time limit of a playlist request
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--timeout") {
            // A missing value becomes an empty view, so "--timeout" as the last argument ends in
            // the same usage error as a malformed number.
            const std::string_view value = i + 1 < args.size() ? args[++i] : std::string_view{};
            auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), timeout);
            // The end test refuses trailing text: "80x" yields 80 but stops at the x. Zero,
            // negative and overflowing numbers are refused too.
            if (value.empty() || error != std::errc{} || end != value.data() + value.size() || timeout < 1) {
                return usageError("recognise", "--timeout takes a whole number of milliseconds, at least 1");
            }
        } else if (args[i].starts_with("-") && args[i] != "-") {
            return usageError("recognise", "unknown option " + std::string(args[i]));
        } else if (haveSource) {
            return usageError("recognise", "only one input may be given");
        } else {
            source = args[i];
            haveSource = true;
        }
    }
    auto text = readInput(source);
    if (!text) {
        std::cerr << "streamsift-cli recognise: " << text.error() << '\n';
        return kExitFailure;
    }
    // The input page trims what the user pasted before recognising it; a file
    // usually ends with a line feed that would otherwise spoil the last piece.
    RunLoop loop;
    // Declared after the loop so that it is destroyed first: its worker thread may still post to
    // the loop until the bridge's destructor has joined it.
    HttpBridge bridge;
    std::optional<std::string> result;
    getBodyType(std::string(trimWhitespace(*text)), bridge, loop, std::chrono::milliseconds(timeout),
                [&](std::string m3u) { result = std::move(m3u); });
    // This limit covers the whole wait and is separate from --timeout. If it passes without a
    // result, the failure branch below is taken.
    loop.runUntil([&] { return result.has_value(); }, std::chrono::hours(24));
    if (!result || !writeOutput(*result + '\n')) {
        std::cerr << "streamsift-cli recognise: cannot write the output\n";
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace streamsift::cli
