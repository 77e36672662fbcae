#pragma once

#include "core/executor.h"
#include "core/net/http_client.h"
#include "core/state/host_services.h"

#include <nlohmann/json_fwd.hpp>

#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace streamsift {

// The state object of one window. (Declarations of the typed operations are
// added with their implementation; the host only needs the channel below.)
class MainContext {
public:
    MainContext(Executor& executor, HttpClient& http, HostServices& host);
    ~MainContext();
    MainContext(const MainContext&) = delete;
    MainContext& operator=(const MainContext&) = delete;

    // The message channel: runs operation `name` ("changeOriginalM3uBody",
    // "filterM3u", "snapshot", ...) with its arguments by name; the reply
    // carries the result as JSON text, or the failure's message.
    using Reply = std::function<void(std::expected<std::string, std::string>)>;
    void invoke(std::string_view name, const nlohmann::json& args, Reply reply);

    // Called on the executor after every operation or check batch that changed
    // published state, with the patch as JSON text (see docs/message-channel.md).
    void setPatchListener(std::function<void(const std::string& patchJson)> listener);
};

} // namespace streamsift
