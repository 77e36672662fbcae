/*
 * Checks and resolves http and https addresses with libcurl's URL parser. parseRequestUrl refuses
 * a text with no scheme or a different one before libcurl parses it. resolveRedirect sets the
 * Location on a handle that already holds the previous address, so relative references resolve
 * against it. Both end in describe, which reads the parts back and checks the scheme again, and
 * refererFor works on the resulting RequestUrl values.
 */
#include "core/net/request_url.h"

#include "core/net/ascii_text.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace streamsift {

namespace {

struct CurlUrlDeleter {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
using CurlUrl = std::unique_ptr<CURLU, CurlUrlDeleter>;

struct CurlTextDeleter {
    void operator()(char* text) const { curl_free(text); }
};

// Spaces are allowed in and non-ASCII characters encoded, as a browser would
// do, since playlist links often carry both.
constexpr unsigned int parseFlags = CURLU_NON_SUPPORT_SCHEME | CURLU_ALLOW_SPACE | CURLU_URLENCODE;

HttpError networkError(std::string detail) {
    return HttpError{HttpErrorKind::Network, std::move(detail)};
}

std::optional<std::string> urlPart(CURLU* handle, CURLUPart part) {
    char* raw = nullptr;
    if (curl_url_get(handle, part, &raw, 0) != CURLUE_OK) {
        return std::nullopt;
    }
    // libcurl allocated this text, so it gets an owner before the copy below, which may throw.
    const std::unique_ptr<char, CurlTextDeleter> owned(raw);
    return std::string(raw);
}

// The scheme as written before the first ":", when the text starts like an
// absolute URL: a letter, then letters, digits, "+", "-" or ".".
std::optional<std::string> leadingScheme(std::string_view text) {
    const auto colon = text.find(':');
    // An empty text has no colon, so the tests before text[0] keep it from being indexed.
    if (colon == 0 || colon == std::string_view::npos || std::isalpha(static_cast<unsigned char>(text[0])) == 0) {
        return std::nullopt;
    }
    const auto scheme = text.substr(0, colon);
    const bool wellFormed = std::ranges::all_of(
        scheme, [](unsigned char c) { return std::isalnum(c) != 0 || c == '+' || c == '-' || c == '.'; });
    // A host with a port but no scheme, such as "example.com:8080", yields the scheme
    // "example.com" here, so parseRequestUrl reports it as not allowed rather than invalid.
    return wellFormed ? std::optional(asciiLower(scheme)) : std::nullopt;
}

std::expected<RequestUrl, HttpError> describe(CURLU* handle, std::string_view original) {
    auto text = urlPart(handle, CURLUPART_URL);
    auto scheme = urlPart(handle, CURLUPART_SCHEME);
    auto host = urlPart(handle, CURLUPART_HOST);
    if (!text || !scheme || !host || host->empty()) {
        return std::unexpected(networkError("invalid URL: " + std::string(original)));
    }
    // A redirect can arrive here with a different scheme, because CURLU_NON_SUPPORT_SCHEME lets
    // libcurl parse schemes it does not support; it then fails with the scope message instead of
    // as an invalid location.
    if (*scheme != "http" && *scheme != "https") {
        return std::unexpected(networkError("url not allowed on the configured scope: " + *text));
    }
    return RequestUrl{std::move(*text), std::move(*scheme), asciiLower(*host)};
}

CurlUrl parsedHandle(std::string_view absolute) {
    CurlUrl handle(curl_url());
    // An empty handle stands both for a failed allocation and for a text libcurl refuses; callers
    // treat the two alike.
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, std::string(absolute).c_str(), parseFlags) != CURLUE_OK) {
        return nullptr;
    }
    return handle;
}

} // namespace

std::expected<RequestUrl, HttpError> parseRequestUrl(std::string_view text) {
    const auto scheme = leadingScheme(text);
    if (!scheme) {
        return std::unexpected(networkError("invalid URL: " + std::string(text)));
    }
    if (*scheme != "http" && *scheme != "https") {
        return std::unexpected(networkError("url not allowed on the configured scope: " + std::string(text)));
    }
    const auto handle = parsedHandle(text);
    if (!handle) {
        return std::unexpected(networkError("invalid URL: " + std::string(text)));
    }
    return describe(handle.get(), text);
}

std::expected<RequestUrl, HttpError> resolveRedirect(const RequestUrl& from, std::string_view location) {
    auto handle = parsedHandle(from.text);
    // An empty reference names the current document itself; libcurl would
    // take it as the current folder instead.
    if (handle && !location.empty() &&
        curl_url_set(handle.get(), CURLUPART_URL, std::string(location).c_str(), parseFlags) != CURLUE_OK) {
        handle.reset();
    }
    if (!handle) {
        return std::unexpected(networkError("invalid redirect location: " + std::string(location)));
    }
    return describe(handle.get(), location);
}

std::optional<std::string> refererFor(const RequestUrl& from, const RequestUrl& to) {
    if (from.scheme == "https" && to.scheme == "http") {
        return std::nullopt;
    }
    const auto handle = parsedHandle(from.text);
    if (!handle) {
        return std::nullopt;
    }
    for (const auto part : {CURLUPART_USER, CURLUPART_PASSWORD, CURLUPART_FRAGMENT}) {
        curl_url_set(handle.get(), part, nullptr, 0);
    }
    return urlPart(handle.get(), CURLUPART_URL);
}

} // namespace streamsift
