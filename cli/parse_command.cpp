/*
 * Turns one playlist into JSON, M3U, CSV or a row count. Arguments are read first, so a bad option
 * ends the command before any input is touched. The input is then read whole, parsed into rows,
 * formatted and written in one go. A failed read or write returns kExitFailure, while a text that
 * does not parse returns kExitUsage.
 */
#include "cli/commands.h"
#include "cli/io_util.h"

#include "core/playlist/m3u_util.h"
#include "core/playlist/playlist_writer.h"
#include "core/playlist/row_json.h"

#include <iostream>
#include <optional>
#include <string>

namespace streamsift::cli {

namespace {

enum class OutputFormat { Json, M3u, Csv, Count };

std::optional<OutputFormat> formatNamed(std::string_view name) {
    if (name == "json") {
        return OutputFormat::Json;
    }
    if (name == "m3u") {
        return OutputFormat::M3u;
    }
    if (name == "csv") {
        return OutputFormat::Csv;
    }
    if (name == "count") {
        return OutputFormat::Count;
    }
    return std::nullopt;
}

struct ParseArguments {
    // A view into the caller's argument text, which must outlive this struct.
    std::string_view source = "-";
    OutputFormat format = OutputFormat::Json;
};

std::expected<ParseArguments, std::string> readArguments(std::span<const std::string_view> args) {
    ParseArguments parsed;
    bool sourceGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::optional<std::string_view> formatName;
        if (arg == "--format") {
            if (i + 1 >= args.size()) {
                return std::unexpected(std::string("--format needs a value: json, m3u, csv or count"));
            }
            // Stepping i here consumes the value; otherwise the next pass would take "json" in
            // "--format json" for the input.
            formatName = args[++i];
        } else if (arg.starts_with("--format=")) {
            // 9 is the length of "--format=". With nothing after it the name is empty, and
            // formatNamed() refuses it.
            formatName = arg.substr(9);
        } else if (arg.starts_with("-") && arg != "-") {
            return std::unexpected("unknown option " + std::string(arg));
        } else if (sourceGiven) {
            return std::unexpected(std::string("only one input may be given"));
        } else {
            parsed.source = arg;
            // A flag is needed because source already holds "-" by default: comparing with that
            // would let "- list.m3u" pass as one input.
            sourceGiven = true;
        }
        if (formatName) {
            auto format = formatNamed(*formatName);
            if (!format) {
                return std::unexpected("unknown format " + std::string(*formatName) + ": use json, m3u, csv or count");
            }
            // A repeated option overwrites the earlier choice, but each name must be known, even
            // one that is overridden later.
            parsed.format = *format;
        }
    }
    return parsed;
}

std::string formatted(const std::vector<M3uBaseObject>& rows, std::string_view text, OutputFormat format) {
    switch (format) {
    case OutputFormat::Json:
        return m3uBaseObjectsJson(rows) + "\n";
    case OutputFormat::M3u:
        return writeM3u(rows);
    case OutputFormat::Csv: {
        // The rows of the CSV form come from the text, the way the app makes them.
        auto cells = strToCsv(text);
        return cells ? csvText(*cells) : std::string();
    }
    case OutputFormat::Count:
        // Like the JSON form, the bare number needs its own line feed; the M3U and CSV texts go
        // out as their writers return them.
        return std::to_string(rows.size()) + "\n";
    }
    return {};
}

} // namespace

int runParseCommand(std::span<const std::string_view> args) {
    auto parsed = readArguments(args);
    if (!parsed) {
        return usageError("parse", parsed.error());
    }
    auto text = readInput(parsed->source);
    if (!text) {
        std::cerr << "streamsift-cli parse: " << text.error() << '\n';
        return kExitFailure;
    }
    auto rows = parseOriginalBodyToList(*text);
    if (!rows) {
        std::cerr << rows.error().message << '\n';
        return kExitUsage;
    }
    if (!writeOutput(formatted(*rows, *text, parsed->format))) {
        std::cerr << "streamsift-cli parse: cannot write the output\n";
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace streamsift::cli
