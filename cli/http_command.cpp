// streamsift-cli http METHOD URL [--header 'Name: value']... [--data TEXT] [--timeout MS]
//
// Sends one request through HttpBridge, the engine of the application, and
// prints what came back as one JSON object:
//   {"status": N, "headers": {...}, "body": "..."} when a response arrived,
//   {"error": "Network Error" | "timeout", "detail": "..."} when none did.
// Any status that arrived is a response and exits 0, as the bridge itself
// returns every status: the JSON tells 2xx from the rest. A failure exits 1,
// bad arguments exit 2.

#include "cli/commands.h"
#include "cli/io_util.h"
#include "core/json_text.h"
#include "core/net/ascii_text.h"
#include "core/net/http_bridge.h"
#include "core/run_loop.h"

#include <charconv>
#include <optional>
#include <string>

namespace streamsift::cli {

namespace {

constexpr std::string_view commandName = "http";

std::optional<std::pair<std::string, std::string>> parseHeader(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || trimBlanks(text.substr(0, colon)).empty()) {
        return std::nullopt;
    }
    return std::pair{std::string(trimBlanks(text.substr(0, colon))), std::string(trimBlanks(text.substr(colon + 1)))};
}

std::optional<std::chrono::milliseconds> parseTimeout(std::string_view text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return std::chrono::milliseconds(value);
}

// The request the arguments describe, or the usage error's message.
std::expected<HttpRequest, std::string> parseArguments(std::span<const std::string_view> args) {
    HttpRequest request;
    std::vector<std::string_view> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (!arg.starts_with("--")) {
            positional.push_back(arg);
            continue;
        }
        if (i + 1 == args.size()) {
            return std::unexpected(std::string(arg) + " needs a value");
        }
        const std::string_view value = args[++i];
        if (arg == "--header") {
            auto header = parseHeader(value);
            if (!header) {
                return std::unexpected("a header is 'Name: value', not '" + std::string(value) + "'");
            }
            request.headers.push_back(std::move(*header));
        } else if (arg == "--data") {
            request.body = std::string(value);
        } else if (arg == "--timeout") {
            request.timeout = parseTimeout(value);
            if (!request.timeout) {
                return std::unexpected("the time limit is a whole number of milliseconds, not '" + std::string(value) +
                                       "'");
            }
        } else {
            return std::unexpected("unknown option " + std::string(arg));
        }
    }
    if (positional.size() != 2) {
        return std::unexpected(std::string("expects METHOD and URL"));
    }
    request.method = positional[0];
    request.url = positional[1];
    return request;
}

std::string resultJson(const HttpResult& result) {
    std::string json = "{\"status\":" + std::to_string(result.status) + ",\"headers\":{";
    bool first = true;
    for (const auto& [name, value] : result.headers) {
        json += first ? "" : ",";
        first = false;
        appendJsonString(json, name);
        json += ':';
        appendJsonString(json, value);
    }
    json += "},\"body\":";
    appendJsonString(json, result.body);
    json += "}\n";
    return json;
}

std::string errorJson(const HttpError& error) {
    std::string json = "{\"error\":";
    appendJsonString(json, error.kind == HttpErrorKind::Timeout ? "timeout" : "Network Error");
    json += ",\"detail\":";
    appendJsonString(json, error.detail);
    json += "}\n";
    return json;
}

HttpOutcome sendAndWait(HttpRequest request) {
    RunLoop loop;
    HttpBridge bridge;
    std::optional<HttpOutcome> outcome;
    bridge.send(std::move(request), loop, [&outcome](HttpOutcome result) { outcome = std::move(result); });
    // Without a time limit the request may take as long as the server does.
    while (!loop.runUntil([&outcome] { return outcome.has_value(); }, std::chrono::hours(1))) {
    }
    return std::move(*outcome);
}

} // namespace

int runHttpCommand(std::span<const std::string_view> args) {
    auto request = parseArguments(args);
    if (!request) {
        return usageError(commandName, request.error());
    }
    const HttpOutcome outcome = sendAndWait(std::move(*request));
    const bool written = writeOutput(outcome ? resultJson(*outcome) : errorJson(outcome.error()));
    return written && outcome ? kExitOk : kExitFailure;
}

} // namespace streamsift::cli
