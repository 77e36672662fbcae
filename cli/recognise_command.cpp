#include "cli/commands.h"
#include "cli/io_util.h"

#include "core/playlist/body_type.h"
#include "core/playlist/playlist_text.h"

#include <iostream>
#include <string>

namespace streamsift::cli {

int runRecogniseCommand(std::span<const std::string_view> args) {
    std::string_view source = "-";
    if (args.size() > 1) {
        return usageError("recognise", "only one input may be given");
    }
    if (args.size() == 1) {
        if (args[0].starts_with("-") && args[0] != "-") {
            return usageError("recognise", "unknown option " + std::string(args[0]));
        }
        source = args[0];
    }
    auto text = readInput(source);
    if (!text) {
        std::cerr << "streamsift-cli recognise: " << text.error() << '\n';
        return kExitFailure;
    }
    // The input page trims what the user pasted before recognising it; a file
    // usually ends with a line feed that would otherwise spoil the last piece.
    //
    // Playlist URLs need the HTTP engine: once the tool has an HttpClient,
    // this becomes getBodyType(text, client, loop, timeLimit, done) run on a
    // RunLoop until done is called.
    std::string result = getBodyTypeWithoutNetwork(std::string(trimWhitespace(*text)));
    result += '\n';
    if (!writeOutput(result)) {
        std::cerr << "streamsift-cli recognise: cannot write the output\n";
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace streamsift::cli
