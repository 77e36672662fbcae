/*
 * Picks a subcommand by its first argument and returns that command's exit status as the program's
 * own. One table drives both the lookup and the help text, so a command listed there is at once
 * callable and documented. Help requests are handled before the lookup, and each command parses
 * its own remaining arguments.
 */
#include "cli/commands.h"

#include <algorithm>
#include <iostream>
#include <string_view>
#include <vector>

namespace {

using streamsift::cli::Command;

// Every subcommand, in the order --help lists them. A new command is one line
// here and its own file beside this one.
constexpr Command kCommands[] = {
    {"parse",
     "parse [FILE|-] [--format json|m3u|csv|count]\n"
     "    Reads playlist text (M3U, or \"name,link\" lines) from FILE or standard input and\n"
     "    prints its channel rows, de-duplicated by link:\n"
     "      json   a JSON array of whole channel records (the default)\n"
     "      m3u    the rows written as M3U text\n"
     "      csv    the CSV text of the rows, as the app saves it (no line feed after the last row)\n"
     "      count  the number of rows\n"
     "    Exit status 2 with \"未成功解析到数据，请检查输入\" when the text holds no channel.",
     streamsift::cli::runParseCommand},
    {"recognise",
     "recognise [FILE|-] [--timeout MS]\n"
     "    Trims the input, as the input page does, and prints the M3U text it is turned into:\n"
     "    comma-separated stream links, comma-separated playlist URLs (fetched all at once, each\n"
     "    within MS milliseconds, default 8000) and \"name,link\" lines are recognised.\n"
     "    Input that is not recognised is printed unchanged.",
     streamsift::cli::runRecogniseCommand},
    {"http",
     "http METHOD URL [--header 'Name: value']... [--data TEXT] [--timeout MS]\n"
     "    Sends one request through the app's HTTP engine and prints {\"status\", \"headers\", \"body\"},\n"
     "    or {\"error\": \"Network Error\" | \"timeout\", \"detail\"} when no response arrived.\n"
     "    Exit status 0 for any response, whatever its status; 1 when none arrived.",
     streamsift::cli::runHttpCommand},
    {"check",
     "check INPUT [--concurrent N] [--timeout MS] [--format m3u|csv|json]\n"
     "      [--only available|unavailable|all] [--output FILE]\n"
     "    Loads INPUT (a file, - for standard input, or the text itself: M3U text, playlist URLs,\n"
     "    stream links or \"name,link\" lines; playlist URLs are fetched), checks every link in\n"
     "    batches of N (default 1) with a time limit of MS milliseconds (default 8000), exactly as\n"
     "    the app does, and prints the rows asked for (default all; json includes each row's status).\n"
     "    A progress bar goes to standard error when that is a terminal, then one summary line.\n"
     "    Exit status 2 when INPUT holds no channel.",
     streamsift::cli::runCheckCommand},
};

// The stream is a parameter because the same text is an answer on standard output when asked for,
// and an error message on standard error when no command was given.
void printHelp(std::ostream& out) {
    out << "Usage: streamsift-cli COMMAND [ARGUMENTS]\n\nCommands:\n";
    for (const auto& command : kCommands) {
        out << "  " << command.usage << "\n\n";
    }
    out << "Exit status: 0 done, 1 input or output unusable, 2 bad arguments or unreadable playlist.\n";
}

} // namespace

int main(int argc, char** argv) {
    // Skips the program name. The views point into argv, which lives as long as the program, so
    // commands may keep them.
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    // Help is looked for in every position, so "check --help" prints the full help and the command
    // never runs. An option value that is exactly "-h" has the same effect.
    if (std::find(args.begin(), args.end(), "--help") != args.end() ||
        std::find(args.begin(), args.end(), "-h") != args.end()) {
        printHelp(std::cout);
        return streamsift::cli::kExitOk;
    }
    // This must come before the lookup, since front() needs at least one element.
    if (args.empty()) {
        printHelp(std::cerr);
        return streamsift::cli::kExitUsage;
    }
    for (const auto& command : kCommands) {
        if (command.name == args.front()) {
            // Drops the command's name: "parse list.m3u --format csv" hands over three arguments.
            // A command given alone receives an empty span and decides for itself what that means.
            return command.run(std::span(args).subspan(1));
        }
    }
    // Reached only when no name matched exactly; abbreviations and other letter case are not
    // accepted.
    std::cerr << "streamsift-cli: unknown command " << args.front() << "\nTry 'streamsift-cli --help'.\n";
    return streamsift::cli::kExitUsage;
}
