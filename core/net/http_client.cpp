/*
 * Turns the outcome of a request into what a caller sees: the response itself for a status of 200
 * to 299, otherwise one line of error text.
 */
#include "core/net/http_client.h"

namespace streamsift {

namespace {

std::string timeoutMessage(std::optional<std::chrono::milliseconds> timeout) {
    if (timeout && timeout->count() > 0) {
        return "timeout of " + std::to_string(timeout->count()) + "ms exceeded";
    }
    return "timeout exceeded";
}

} // namespace

std::expected<HttpResult, std::string> toCallerResult(HttpOutcome outcome,
                                                      std::optional<std::chrono::milliseconds> timeout) {
    if (!outcome) {
        if (outcome.error().kind == HttpErrorKind::Timeout) {
            return std::unexpected(timeoutMessage(timeout));
        }
        return std::unexpected(std::string("Network Error"));
    }
    if (!isCallerSuccess(outcome)) {
        return std::unexpected("Request failed with status code " + std::to_string(outcome->status));
    }
    // The outcome was passed by value, so its headers and body can be moved out instead of copied.
    return std::move(*outcome);
}

} // namespace streamsift
