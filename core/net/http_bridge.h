#pragma once

#include "core/net/http_client.h"

#include <memory>

namespace streamsift {

// The HttpClient of the application, on libcurl. One worker thread drives a
// curl multi handle that carries every request at once: there is no limit on
// the number in flight and none on connections per host (a per-host cap would
// make queued transfers use up their time limit before they start). Redirects,
// the time limit, proxies and the body's character set follow this system's
// rules, not libcurl's defaults; see http_bridge.cpp.
//
// send() may be called from any thread; the result is always posted to the
// given executor, never delivered inside send(). The proxy variables of the
// environment are read in send(), once per request.
//
// Destroying the bridge abandons the requests still under way: their
// callbacks never run and are destroyed on the destroying thread. Results
// posted before that still run; they hold nothing of the bridge. Each
// executor must live until its callbacks have been posted or the bridge is gone.
class HttpBridge final : public HttpClient {
public:
    HttpBridge();
    ~HttpBridge() override;
    HttpBridge(const HttpBridge&) = delete;
    HttpBridge& operator=(const HttpBridge&) = delete;

    void send(HttpRequest request, Executor& executor, HttpCallback callback) override;

private:
    class Engine;
    std::unique_ptr<Engine> engine_;
};

} // namespace streamsift
