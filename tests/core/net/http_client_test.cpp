#include "core/net/http_client.h"

#include <gtest/gtest.h>

namespace streamsift {
namespace {

using std::chrono::milliseconds;

struct CallerCase {
    const char* name;
    HttpOutcome outcome;
    std::optional<milliseconds> timeout;
    std::optional<std::string> message; // absent: success
};

HttpOutcome response(int status) {
    return HttpResult{status, {{"content-type", "text/plain"}}, "body of " + std::to_string(status)};
}

HttpOutcome failure(HttpErrorKind kind) {
    return std::unexpected(HttpError{kind, "detail"});
}

TEST(ToCallerResult, SucceedsOnlyFor2xxAndNamesEveryFailure) {
    const std::vector<CallerCase> cases = {
        {"200", response(200), std::nullopt, std::nullopt},
        {"204", response(204), std::nullopt, std::nullopt},
        {"299", response(299), std::nullopt, std::nullopt},
        {"199", response(199), std::nullopt, "Request failed with status code 199"},
        {"300", response(300), std::nullopt, "Request failed with status code 300"},
        {"304", response(304), std::nullopt, "Request failed with status code 304"},
        {"404", response(404), milliseconds(8000), "Request failed with status code 404"},
        {"500", response(500), std::nullopt, "Request failed with status code 500"},
        {"network", failure(HttpErrorKind::Network), milliseconds(8000), "Network Error"},
        {"timeout", failure(HttpErrorKind::Timeout), milliseconds(8000), "timeout of 8000ms exceeded"},
        {"timeout without limit", failure(HttpErrorKind::Timeout), std::nullopt, "timeout exceeded"},
        {"timeout with zero limit", failure(HttpErrorKind::Timeout), milliseconds(0), "timeout exceeded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = toCallerResult(c.outcome, c.timeout);
        if (c.message) {
            ASSERT_FALSE(result.has_value());
            EXPECT_EQ(result.error(), *c.message);
        } else {
            ASSERT_TRUE(result.has_value());
            EXPECT_EQ(result->status, c.outcome->status);
            EXPECT_EQ(result->body, c.outcome->body);
            EXPECT_EQ(result->headers, c.outcome->headers);
        }
    }
}

} // namespace
} // namespace streamsift
