#pragma once

// Servers on 127.0.0.1 for the tests of HttpBridge, and the environment guard
// those tests need.

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace streamsift::testing {

inline int listeningSocket(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(fd, 256);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

// A port on 127.0.0.1 where nothing listens: connections to it are refused.
inline int closedPort() {
    int port = 0;
    close(listeningSocket(port));
    return port;
}

// Reads one request from each connection (the head, and a body as long as
// its Content-Length says), records it byte for byte, answers with a fixed
// response and closes the connection. What it records is exactly what went
// over the wire, which a full server would tidy up; it also serves as a
// forward proxy that answers by itself.
class RawHttpServer {
public:
    explicit RawHttpServer(std::string response) : response_(std::move(response)) {
        fd_ = listeningSocket(port_);
        thread_ = std::thread([this] { acceptLoop(); });
    }
    ~RawHttpServer() {
        stopping_ = true;
        thread_.join();
        close(fd_);
    }
    RawHttpServer(const RawHttpServer&) = delete;
    RawHttpServer& operator=(const RawHttpServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::vector<std::string> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void acceptLoop() {
        while (!stopping_) {
            pollfd ready{fd_, POLLIN, 0};
            if (poll(&ready, 1, 20) == 1) {
                const int connection = accept(fd_, nullptr, nullptr);
                if (connection >= 0) {
                    serve(connection);
                    close(connection);
                }
            }
        }
    }

    void serve(int connection) {
        std::string request;
        std::array<char, 65536> buffer{};
        std::optional<std::size_t> expectedSize;
        while (!expectedSize || request.size() < *expectedSize) {
            pollfd ready{connection, POLLIN, 0};
            if (stopping_ || poll(&ready, 1, 5000) != 1) {
                break;
            }
            const ssize_t count = recv(connection, buffer.data(), buffer.size(), 0);
            if (count <= 0) {
                break;
            }
            request.append(buffer.data(), static_cast<std::size_t>(count));
            if (const auto headEnd = request.find("\r\n\r\n"); !expectedSize && headEnd != std::string::npos) {
                expectedSize = headEnd + 4 + contentLength(request.substr(0, headEnd));
            }
        }
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
        }
        send(connection, response_.data(), response_.size(), MSG_NOSIGNAL);
    }

    static std::size_t contentLength(const std::string& head) {
        for (const std::string name : {"\r\nContent-Length:", "\r\ncontent-length:"}) {
            if (const auto at = head.find(name); at != std::string::npos) {
                return std::stoul(head.substr(at + name.size()));
            }
        }
        return 0;
    }

    std::string response_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_ = false;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// A cpp-httplib server on 127.0.0.1 with its own thread. It closes each
// connection after one response, so that a bounded pool of server threads is
// never held up by idle kept-alive connections.
class HttplibServer {
public:
    explicit HttplibServer(std::size_t threads = 16) {
        server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
        server.set_keep_alive_max_count(1);
        int listener = -1;
        server.set_socket_options([&listener](int fd) {
            listener = fd;
            const int yes = 1;
            setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        });
        port_ = server.bind_to_any_port("127.0.0.1");
        // cpp-httplib listens with a queue of 5: many connections at once would
        // lose their SYNs and wait seconds for a retry. Listening again deepens it.
        listen(listener, 1024);
    }
    ~HttplibServer() { stop(); }
    HttplibServer(const HttplibServer&) = delete;
    HttplibServer& operator=(const HttplibServer&) = delete;

    // Starts serving; call after registering the handlers.
    void start() {
        thread_ = std::thread([this] { server.listen_after_bind(); });
    }
    void stop() {
        if (thread_.joinable()) {
            stopping = true;
            server.stop();
            thread_.join();
        }
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    httplib::Server server;
    std::atomic<bool> stopping = false; // tells endless handlers to give up

private:
    int port_ = 0;
    std::thread thread_;
};

inline constexpr std::array proxyVariableNames{
    "ALL_PROXY",   "all_proxy", "HTTP_PROXY", "http_proxy",     "HTTPS_PROXY",
    "https_proxy", "NO_PROXY",  "no_proxy",   "REQUEST_METHOD",
};

// Clears the proxy variables for the lifetime of the guard (so that a proxy
// of the machine cannot come between a test and its loopback server), lets a
// test set some, and restores what the process had.
class ProxyVariables {
public:
    ProxyVariables() {
        for (const char* name : proxyVariableNames) {
            if (const char* value = std::getenv(name)) {
                saved_.emplace(name, value);
            }
            unsetenv(name);
        }
    }
    ~ProxyVariables() {
        for (const char* name : proxyVariableNames) {
            unsetenv(name);
        }
        for (const auto& [name, value] : saved_) {
            setenv(name.c_str(), value.c_str(), 1);
        }
    }
    ProxyVariables(const ProxyVariables&) = delete;
    ProxyVariables& operator=(const ProxyVariables&) = delete;

    void set(const std::map<std::string, std::string>& variables) {
        for (const auto& [name, value] : variables) {
            setenv(name.c_str(), value.c_str(), 1);
        }
    }

private:
    std::map<std::string, std::string> saved_;
};

} // namespace streamsift::testing
