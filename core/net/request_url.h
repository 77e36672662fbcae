#pragma once

#include "core/net/http_client.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace streamsift {

// An address HttpBridge may request: absolute, with the scheme "http" or
// "https". `text` is the form handed to libcurl (spaces and non-ASCII
// characters percent-encoded, dot segments removed); `host` is lower-case,
// with brackets for an IPv6 address.
struct RequestUrl {
    std::string text;
    std::string scheme;
    std::string host;
};

// Checks an address given by a caller. Another scheme fails with
// "url not allowed on the configured scope: " + the address; a text that is
// not an absolute URL fails with "invalid URL: " + the text.
std::expected<RequestUrl, HttpError> parseRequestUrl(std::string_view text);

// The address a Location header points to, resolved against the address that
// answered with it, under the same rules as parseRequestUrl.
std::expected<RequestUrl, HttpError> resolveRedirect(const RequestUrl& from, std::string_view location);

// The Referer value for a request to `to` that follows a redirect from `from`:
// `from` without credentials and fragment, or nothing when that would tell an
// https address to an http one.
std::optional<std::string> refererFor(const RequestUrl& from, const RequestUrl& to);

} // namespace streamsift
