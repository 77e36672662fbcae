/*
 * Builds the next request of a redirect chain from the previous one: followUpRequest copies it,
 * swaps the address, drops the body for statuses other than 307 and 308, and sets the Referer
 * anew.
 */
#include "core/net/redirect_rules.h"

#include "core/net/ascii_text.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace streamsift {

namespace {

void removeHeaders(HttpRequest& request, std::initializer_list<std::string_view> names) {
    std::erase_if(request.headers, [names](const auto& header) {
        return std::ranges::any_of(
            names, [&header](std::string_view name) { return equalsIgnoringAsciiCase(header.first, name); });
    });
}

bool hasBody(const HttpRequest& request) {
    if (const auto* text = std::get_if<std::string>(&request.body)) {
        return !text->empty();
    }
    return !std::get<FormBody>(request.body).empty();
}

} // namespace

bool isRedirectStatus(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

HttpRequest followUpRequest(const HttpRequest& previous, int status, std::string nextUrl,
                            const std::optional<std::string>& referer) {
    HttpRequest next = previous;
    next.url = std::move(nextUrl);
    if (status != 307 && status != 308) {
        if (next.method != "HEAD") {
            next.method = "GET";
        }
        // This has to come before the body is cleared, or hasBody would be false and the headers
        // would stay. A request that had no body keeps them.
        if (hasBody(next)) {
            removeHeaders(next, {"Content-Type", "Content-Length"});
        }
        next.body = std::string();
    }
    // Removing first leaves at most one Referer on every hop, whatever letter case the caller
    // used.
    removeHeaders(next, {"Referer"});
    if (referer) {
        next.headers.emplace_back("Referer", *referer);
    }
    return next;
}

} // namespace streamsift
