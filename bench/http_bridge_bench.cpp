// Requests per second through HttpBridge: 1000 GETs against a loopback server,
// with 10, 100 and 500 of them in flight at any moment (a finished request is
// replaced at once by the next, as the check run's batches would be if they
// never waited for each other).
//
// The server is a small one of its own, a thread per connection with
// keep-alive and a deep accept queue, so that the figures measure the bridge
// and not the server.

#include "core/net/http_bridge.h"
#include "core/run_loop.h"
#include "support/loopback_servers.h"

#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <list>
#include <mutex>
#include <string>
#include <thread>

namespace {

using namespace streamsift;

constexpr std::size_t requestsPerRun = 1000;

class KeepAliveServer {
public:
    KeepAliveServer() {
        listener_ = testing::listeningSocket(port_);
        listen(listener_, 4096); // deeper than the tests need: 500 connect at once
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~KeepAliveServer() {
        shutdown(listener_, SHUT_RDWR);
        acceptor_.join();
        std::lock_guard lock(mutex_);
        for (auto& connection : connections_) {
            shutdown(connection.fd, SHUT_RDWR);
            connection.thread.join();
            close(connection.fd);
        }
        close(listener_);
    }
    KeepAliveServer(const KeepAliveServer&) = delete;
    KeepAliveServer& operator=(const KeepAliveServer&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/channel.m3u8"; }

private:
    struct Connection {
        int fd;
        std::thread thread;
    };

    void acceptLoop() {
        while (true) {
            const int fd = accept(listener_, nullptr, nullptr);
            if (fd < 0) {
                return;
            }
            std::lock_guard lock(mutex_);
            connections_.push_back({fd, std::thread([fd] { serve(fd); })});
        }
    }

    // Answers every request of the connection (GETs without body) until the client closes it.
    static void serve(int fd) {
        static const std::string response =
            "HTTP/1.1 200 OK\r\nContent-Type: application/vnd.apple.mpegurl\r\nContent-Length: 8\r\n\r\n#EXTM3U\n";
        std::array<char, 8192> buffer{};
        std::string pending;
        while (true) {
            const ssize_t count = recv(fd, buffer.data(), buffer.size(), 0);
            if (count <= 0) {
                return;
            }
            pending.append(buffer.data(), static_cast<std::size_t>(count));
            for (auto end = pending.find("\r\n\r\n"); end != std::string::npos; end = pending.find("\r\n\r\n")) {
                pending.erase(0, end + 4);
                send(fd, response.data(), response.size(), MSG_NOSIGNAL);
            }
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::list<Connection> connections_;
    std::thread acceptor_;
};

void BM_HttpBridgeGets(benchmark::State& state) {
    const auto inFlight = static_cast<std::size_t>(state.range(0));
    KeepAliveServer server;
    RunLoop loop;
    HttpBridge bridge;
    HttpRequest request;
    request.url = server.url();
    request.timeout = std::chrono::milliseconds(30'000);
    std::size_t failures = 0;
    for (auto _ : state) {
        std::size_t started = 0;
        std::size_t finished = 0;
        std::function<void()> sendNext = [&] {
            ++started;
            bridge.send(request, loop, [&](HttpOutcome outcome) {
                ++finished;
                failures += outcome && outcome->status == 200 ? 0U : 1U;
                if (started < requestsPerRun) {
                    sendNext();
                }
            });
        };
        for (std::size_t i = 0; i < inFlight; ++i) {
            sendNext();
        }
        loop.runUntil([&] { return finished == requestsPerRun; }, std::chrono::minutes(2));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<benchmark::IterationCount>(requestsPerRun));
    state.counters["failures"] = static_cast<double>(failures);
}

BENCHMARK(BM_HttpBridgeGets)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
