#pragma once

#include "core/net/http_client.h"

#include <optional>
#include <string>

namespace streamsift {

// The most redirects followed in a row; the next one fails the request.
inline constexpr int maxRedirects = 10;

// Whether a response with this status is followed to its Location.
bool isRedirectStatus(int status);

// The request sent after `previous` was answered by the redirect `status`.
// After 301, 302 and 303 it is a GET without body (a HEAD stays a HEAD), and
// the caller's Content-Type and Content-Length go with the body; after 307 and
// 308 it is `previous` again. Either way it goes to `nextUrl`, and a Referer
// the caller set is replaced by `referer`, or dropped when there is none.
HttpRequest followUpRequest(const HttpRequest& previous, int status, std::string nextUrl,
                            const std::optional<std::string>& referer);

} // namespace streamsift
