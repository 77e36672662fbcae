// streamsift-cli check: the same check run as the app, without a window.
#include "cli/commands.h"
#include "cli/io_util.h"

#include "core/net/http_bridge.h"
#include "core/playlist/playlist_writer.h"
#include "core/playlist/row_json.h"
#include "core/run_loop.h"
#include "core/state/main_context.h"
#include "core/state/settings.h"

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <filesystem>

namespace streamsift::cli {

namespace {

// The command line has no desktop: it answers the host questions itself and
// has nowhere to save through a dialog.
class CommandLineHost final : public HostServices {
public:
    // Keeps only a reference, so the executor must outlive this host.
    explicit CommandLineHost(Executor& executor) : executor_(executor) {}
    // The answer is posted instead of called here, so it runs on a later turn of the loop and
    // never inside the caller's own call.
    void osType(Answer<std::string> answer) override { executor_.post([answer] { answer("Linux"); }); }
    void runMode(Answer<int> answer) override { executor_.post([answer] { answer(1); }); }
    void downloadsDir(Answer<std::string> answer) override { refuse(answer); }
    void saveDialog(std::string, std::vector<FileFilter>, Answer<std::optional<std::string>> answer) override {
        refuse(answer);
    }
    void writeTextFile(std::string, std::string, Answer<std::monostate> answer) override { refuse(answer); }

private:
    // One template serves each answer type, since the unexpected string converts to the error side
    // whatever T is. It is posted like the real answers.
    template <typename T> void refuse(Answer<T> answer) {
        executor_.post([answer] { answer(std::unexpected("not available on the command line")); });
    }
    Executor& executor_;
};

struct CheckOptions {
    std::string input;
    long concurrent = 0; // 0: the settings' default
    // Zero again keeps the settings' default; otherwise milliseconds.
    long timeout = 0;
    std::string format = "m3u";
    std::string only = "all";
    std::string output;
};

// The whole text must be a number: "12x" fails because parsing stops before the end, "+5" and an
// empty text because from_chars finds no number. Zero, negative and overflowing values are refused
// too, which leaves 0 free to mean "not given" in CheckOptions.
std::optional<long> positiveNumber(std::string_view text) {
    long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < 1) {
        return std::nullopt;
    }
    return value;
}

// Options and INPUT may come in any order, and a repeated option overwrites the earlier value. The
// first error ends the parse.
std::expected<CheckOptions, std::string> parseOptions(std::span<const std::string_view> args) {
    CheckOptions options;
    bool haveInput = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Advances the loop's own index, so the value is not read again as an argument: in
        // "--timeout 500 x" it moves i from 0 to 1 and the loop continues at "x". The value is
        // taken even if it begins with "--".
        auto value = [&]() -> std::expected<std::string_view, std::string> {
            if (i + 1 >= args.size()) {
                return std::unexpected(std::string(arg) + " needs a value");
            }
            return args[++i];
        };
        if (arg == "--concurrent" || arg == "--timeout") {
            auto text = value();
            if (!text) {
                return std::unexpected(text.error());
            }
            auto number = positiveNumber(*text);
            if (!number) {
                return std::unexpected(std::string(arg) + " takes a whole number of at least 1");
            }
            (arg == "--concurrent" ? options.concurrent : options.timeout) = *number;
        } else if (arg == "--format" || arg == "--only" || arg == "--output") {
            auto text = value();
            if (!text) {
                return std::unexpected(text.error());
            }
            (arg == "--format" ? options.format : arg == "--only" ? options.only : options.output) = *text;
        } else if (!haveInput && (arg == "-" || !arg.starts_with("--"))) {
            // A single leading dash is accepted as input, a leading "--" is not. A second INPUT
            // falls through to the error below.
            options.input = arg;
            haveInput = true;
        } else {
            return std::unexpected("unexpected argument: " + std::string(arg));
        }
    }
    if (!haveInput) {
        return std::unexpected("missing INPUT");
    }
    if (options.format != "m3u" && options.format != "csv" && options.format != "json") {
        return std::unexpected("unknown format: " + options.format);
    }
    if (options.only != "all" && options.only != "available" && options.only != "unavailable") {
        return std::unexpected("unknown --only value: " + options.only);
    }
    return options;
}

// INPUT names a file, "-" for standard input, or is itself the text.
std::expected<std::string, std::string> readCheckInput(const std::string& input) {
    // The error_code overload returns false where the other would throw, for example when INPUT is
    // playlist text too long to be a path. A path that names no regular file is therefore passed
    // on as text.
    std::error_code error;
    if (input == "-" || std::filesystem::is_regular_file(input, error)) {
        return readInput(input);
    }
    return input;
}

// The carriage return redraws the bar on the same line. With 500 of 2000 done the share is 0.25,
// and 7.5 is cut to 7 marks padded to 30 columns. An empty list counts as full, which avoids
// dividing by zero.
void drawProgress(long done, std::size_t total) {
    const int width = 30;
    const double share = total == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
    const int filled = static_cast<int>(share * width);
    std::fprintf(stderr, "\r[%-*s] %ld/%zu", width, std::string(static_cast<std::size_t>(filled), '#').c_str(), done, total);
    std::fflush(stderr);
}

// JSON is built from the rows directly; CSV is made by reading back the M3U text, so it holds what
// that text carries. No rows give "[]" in JSON.
std::string render(const std::vector<M3uBaseObject>& rows, const std::string& format) {
    if (format == "json") {
        std::string out = "[";
        for (std::size_t i = 0; i < rows.size(); ++i) {
            out += i ? ",\n" : "\n";
            appendM3uBaseObjectJson(out, rows[i]);
        }
        out += rows.empty() ? "]\n" : "\n]\n";
        return out;
    }
    const std::string m3u = writeM3u(rows);
    if (format == "csv") {
        auto cells = strToCsv(m3u);
        // When no cells can be made, the output is still a CSV with its header row.
        return cells ? csvText(*cells) + "\n" : csvText({{"名称", "链接", "分组", "台标"}}) + "\n";
    }
    return m3u;
}

} // namespace

int runCheckCommand(std::span<const std::string_view> args) {
    auto options = parseOptions(args);
    if (!options) {
        return usageError("check", options.error());
    }
    auto text = readCheckInput(options->input);
    if (!text) {
        std::cerr << "streamsift-cli check: " << text.error() << '\n';
        return kExitFailure;
    }

    // Declaration order matters: the context uses the three objects before it and is destroyed
    // first.
    RunLoop loop;
    HttpBridge bridge;
    CommandLineHost host(loop);
    MainContext context(loop, bridge, host);
    Settings settings;
    // Unset options leave the defaults of Settings untouched.
    if (options->concurrent > 0) {
        settings.concurrent = NullableNumber{static_cast<double>(options->concurrent)};
    }
    if (options->timeout > 0) {
        settings.httpRequestTimeout = NullableNumber{static_cast<double>(options->timeout)};
    }
    context.onChangeSettings(settings);

    // Two layers: the outer optional tells whether the load has answered, the inner expected
    // whether it succeeded. The answer may need a fetch, so the loop has to run until it is there.
    std::optional<std::expected<void, std::string>> loaded;
    context.loadInput(*text, [&](std::expected<void, std::string> outcome) { loaded = std::move(outcome); });
    loop.runUntil([&] { return loaded.has_value(); }, std::chrono::hours(24));
    if (!loaded || !*loaded) {
        std::cerr << (loaded ? loaded->error() : std::string("loading did not finish")) << '\n';
        return kExitUsage;
    }

    // The bar goes to standard error, so rows piped from standard output stay clear of it.
    const bool showProgress = isatty(STDERR_FILENO) != 0;
    const std::size_t total = context.showM3uBody().size();
    // Starting at -1 makes the first patch draw the bar even at a count of 0. Later patches that
    // leave the count unchanged draw nothing.
    long shown = -1;
    context.setPatchListener([&](const std::string&) {
        if (showProgress && context.hasCheckedCount() != shown) {
            shown = context.hasCheckedCount();
            drawProgress(shown, total);
        }
    });
    const auto started = std::chrono::steady_clock::now();
    context.onCheckTheseLinkIsAvailable();
    // The check works through callbacks on this loop; state 2 ends the wait, and the year stands
    // for no practical limit.
    loop.runUntil([&] { return context.handleMod() == 2; }, std::chrono::hours(24 * 365));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (showProgress) {
        std::fputc('\n', stderr);
    }

    std::vector<M3uBaseObject> rows;
    long available = 0;
    for (const auto& row : context.showM3uBody()) {
        available += row.status == kAvailable ? 1 : 0;
        // Compares two truths: for "available" both must hold, for "unavailable" the left side is
        // false, so each row whose status is not kAvailable passes.
        const bool wanted = options->only == "all" || (options->only == "available") == (row.status == kAvailable);
        if (wanted) {
            rows.push_back(row);
        }
    }
    const std::string out = render(rows, options->format);
    if (options->output.empty() && !writeOutput(out)) {
        return kExitFailure;
    }
    if (!options->output.empty()) {
        std::ofstream file(options->output, std::ios::binary | std::ios::trunc);
        file << out;
        if (!file) {
            std::cerr << "streamsift-cli check: cannot write " << options->output << '\n';
            return kExitFailure;
        }
    }
    // Unavailable is derived, not counted: 100 checked with 63 available gives 37. The figures
    // cover the whole list, whatever --only kept, and go to standard error, apart from the rows.
    std::fprintf(stderr, "checked %ld, available %ld, unavailable %ld, %.1f seconds\n", context.hasCheckedCount(),
                 available, context.hasCheckedCount() - available, seconds);
    return kExitOk;
}

} // namespace streamsift::cli
