#pragma once

#include <chrono>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace streamsift {

class Executor;

// One part of a multipart form body.
struct FormField {
    std::string name;
    std::string value;                  // text value, or the file's content
    std::optional<std::string> fileName; // set for a file part
    std::string contentType;            // for a file part; empty means application/octet-stream
};
using FormBody = std::vector<FormField>;

// The Accept header that the application's own requests (checks, playlist
// fetches) carry, as every request of the interface's HTTP client does. The
// bridge adds only "*/*" when a caller gives none, so callers set this one.
inline constexpr std::string_view kClientAccept = "application/json, text/plain, */*";

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers; // sent unchanged, in this order
    std::variant<std::string, FormBody> body;                 // empty text: no body
    std::optional<std::chrono::milliseconds> timeout;         // absent, zero or negative: no limit
};

struct HttpResult {
    int status = 0;
    std::map<std::string, std::string> headers; // lower-case names; last occurrence wins
    std::string body;                           // decoded to UTF-8
};

enum class HttpErrorKind {
    Network, // refused scheme, bad URL, DNS, connect, TLS, too many redirects, bad header text
    Timeout, // the caller's time limit expired
};

struct HttpError {
    HttpErrorKind kind = HttpErrorKind::Network;
    std::string detail; // diagnostic text; callers show "Network Error" or the time-out
};

using HttpOutcome = std::expected<HttpResult, HttpError>;
using HttpCallback = std::function<void(HttpOutcome)>;

// Carries out HTTP requests. Each result is delivered by posting the callback
// to the given executor; requests never raise.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual void send(HttpRequest request, Executor& executor, HttpCallback callback) = 0;
};

// The caller-side view of an outcome: success only for a final status 200-299.
// The message is "Network Error", "Request failed with status code N", or for an
// expired limit the text callers of the interface's HTTP client know from it:
// "timeout of 8000ms exceeded" (no space before "ms"), or "timeout exceeded"
// when no limit is known.
std::expected<HttpResult, std::string> toCallerResult(HttpOutcome outcome,
                                                      std::optional<std::chrono::milliseconds> timeout);

// Whether a caller sees success: a response whose final status is 200 to 299.
inline bool isCallerSuccess(const HttpOutcome& outcome) {
    return outcome && outcome->status >= 200 && outcome->status <= 299;
}

} // namespace streamsift
