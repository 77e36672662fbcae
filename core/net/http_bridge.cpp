#include "core/net/http_bridge.h"

#include "core/executor.h"
#include "core/net/ascii_text.h"
#include "core/net/body_text.h"
#include "core/net/proxy_environment.h"
#include "core/net/redirect_rules.h"
#include "core/net/request_url.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace streamsift {

namespace {

using Clock = std::chrono::steady_clock;

// libcurl limits the connect phase to 300 s by default, and a zero value
// restores that default instead of lifting it. INT_MAX milliseconds (about
// 24.8 days) is the largest value that every libcurl version stores for it
// unchanged, and no limit in practice.
constexpr long unlimitedConnectMs = std::numeric_limits<int>::max();

// How long the worker sleeps when libcurl has nothing due; new work wakes it.
constexpr int idleWaitMs = 60'000;

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct MimeDeleter {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};

using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

// One request from send() to its result, across all its redirects. Each
// redirect reuses the easy handle for the next exchange (a "hop").
struct Transfer {
    HttpRequest request; // the request of the current hop
    RequestUrl url;      // the address of the current hop
    ProxyEnvironment proxies;
    std::optional<Clock::time_point> deadline; // one limit for the whole redirect chain
    int redirects = 0;
    Executor* executor = nullptr;
    HttpCallback callback;
    std::string received;
    std::array<char, CURL_ERROR_SIZE> errorText{};
    HeaderList headerList;
    HeaderList proxyHeaderList;
    std::unique_ptr<curl_mime, MimeDeleter> mime;
    // Last, so that it goes first: libcurl may use the lists above until then.
    std::unique_ptr<CURL, EasyDeleter> easy;
};

HttpError networkError(std::string detail) {
    return HttpError{HttpErrorKind::Network, std::move(detail)};
}

bool isToken(std::string_view text) {
    constexpr std::string_view tokenPunctuation = "!#$%&'*+-.^_`|~";
    return !text.empty() && std::ranges::all_of(text, [tokenPunctuation](unsigned char c) {
        return std::isalnum(c) != 0 || tokenPunctuation.find(static_cast<char>(c)) != std::string_view::npos;
    });
}

// A method or header that could split the request line or a header line is
// refused: such text would let a caller's data inject requests or headers.
std::optional<HttpError> requestTextError(const HttpRequest& request) {
    if (!isToken(request.method)) {
        return networkError("invalid method: " + request.method);
    }
    for (const auto& [name, value] : request.headers) {
        if (!isToken(name) || value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
            return networkError("invalid request header: " + name);
        }
    }
    return std::nullopt;
}

bool hasHeader(const HttpRequest& request, std::string_view name) {
    return std::ranges::any_of(request.headers,
                               [name](const auto& header) { return equalsIgnoringAsciiCase(header.first, name); });
}

void appendHeader(HeaderList& list, const std::string& line) {
    curl_slist* extended = curl_slist_append(list.get(), line.c_str());
    if (extended) {
        static_cast<void>(list.release());
        list.reset(extended);
    }
}

// The caller's headers as given, and the removal of what libcurl would add on
// its own: "Expect: 100-continue" for large bodies and a form Content-Type
// for a text body. ("Name;" is libcurl's way to send a header without value.)
HeaderList requestHeaderList(const HttpRequest& request, bool hasTextBody) {
    HeaderList list;
    for (const auto& [name, value] : request.headers) {
        appendHeader(list, value.empty() ? name + ";" : name + ": " + value);
    }
    if (!hasHeader(request, "Expect")) {
        appendHeader(list, "Expect:");
    }
    if (hasTextBody && !hasHeader(request, "Content-Type")) {
        appendHeader(list, "Content-Type:");
    }
    return list;
}

std::unique_ptr<curl_mime, MimeDeleter> formMime(CURL* easy, const FormBody& form) {
    std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(easy));
    for (const auto& field : form) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        curl_mime_name(part, field.name.c_str());
        curl_mime_data(part, field.value.data(), field.value.size());
        if (field.fileName) {
            curl_mime_filename(part, field.fileName->c_str());
            curl_mime_type(part, field.contentType.empty() ? "application/octet-stream" : field.contentType.c_str());
        }
    }
    return mime;
}

// Method and body of one hop. A HEAD never carries a body.
void configureMethodAndBody(Transfer& transfer) {
    CURL* easy = transfer.easy.get();
    const HttpRequest& request = transfer.request;
    const auto* text = std::get_if<std::string>(&request.body);
    const auto* form = std::get_if<FormBody>(&request.body);
    const bool hasTextBody = text && !text->empty();
    const bool hasForm = form && !form->empty();
    if (request.method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (hasForm) {
        transfer.mime = formMime(easy, *form);
        curl_easy_setopt(easy, CURLOPT_MIMEPOST, transfer.mime.get());
    } else if (hasTextBody) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(text->size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, text->data());
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    if (request.method != "HEAD" && request.method != (hasForm || hasTextBody ? "POST" : "GET")) {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    transfer.headerList = requestHeaderList(request, hasTextBody && !hasForm);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headerList.get());
}

// libcurl reads no_proxy and the lower-case proxy variables by itself; both
// options are always set so that only the choice made by ProxyEnvironment holds.
void configureProxy(Transfer& transfer) {
    CURL* easy = transfer.easy.get();
    const std::string proxy = transfer.proxies.proxyFor(transfer.url.scheme, transfer.url.host);
    curl_easy_setopt(easy, CURLOPT_PROXY, proxy.c_str());
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
    // libcurl announces "Proxy-Connection: Keep-Alive" to a proxy on its own.
    transfer.proxyHeaderList.reset();
    appendHeader(transfer.proxyHeaderList, "Proxy-Connection:");
    curl_easy_setopt(easy, CURLOPT_PROXYHEADER, transfer.proxyHeaderList.get());
}

size_t collectBody(char* data, size_t size, size_t count, void* userData) {
    static_cast<Transfer*>(userData)->received.append(data, size * count);
    return size * count;
}

// Everything one hop needs, on a freshly reset handle. Fails only when the
// deadline has already passed.
std::optional<HttpError> configureHop(Transfer& transfer) {
    CURL* easy = transfer.easy.get();
    curl_easy_reset(easy);
    transfer.received.clear();
    transfer.errorText[0] = '\0';
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    curl_easy_setopt(easy, CURLOPT_URL, transfer.url.text.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText.data());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, unlimitedConnectMs);
    if (transfer.deadline) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*transfer.deadline - Clock::now());
        if (left.count() <= 0) {
            return HttpError{HttpErrorKind::Timeout, "time limit reached before " + transfer.url.text};
        }
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
    }
    configureProxy(transfer);
    configureMethodAndBody(transfer);
    return std::nullopt;
}

// libcurl 7.88 leaves the line's carriage return in an empty header value.
std::string_view trimmedHeaderValue(std::string_view value) {
    constexpr std::string_view whitespace = " \t\r\n";
    const auto first = value.find_first_not_of(whitespace);
    if (first == std::string_view::npos) {
        return {};
    }
    return value.substr(first, value.find_last_not_of(whitespace) - first + 1);
}

// The headers of the hop's final response: lower-case name to last value.
std::map<std::string, std::string> responseHeaders(CURL* easy) {
    std::map<std::string, std::string> headers;
    for (curl_header* header = curl_easy_nextheader(easy, CURLH_HEADER, -1, nullptr); header;
         header = curl_easy_nextheader(easy, CURLH_HEADER, -1, header)) {
        headers.insert_or_assign(asciiLower(header->name), std::string(trimmedHeaderValue(header->value)));
    }
    return headers;
}

std::optional<HttpError> headerTextError(const std::map<std::string, std::string>& headers) {
    for (const auto& [name, value] : headers) {
        if (!isValidUtf8(name)) {
            return networkError("a response header name is not valid UTF-8");
        }
        if (!isValidUtf8(value)) {
            return networkError("the value of response header " + name + " is not valid UTF-8");
        }
    }
    return std::nullopt;
}

HttpError transportError(const Transfer& transfer, CURLcode code) {
    std::string detail = curl_easy_strerror(code);
    if (transfer.errorText[0] != '\0') {
        detail += std::string(": ") + transfer.errorText.data();
    }
    const bool timedOut = code == CURLE_OPERATION_TIMEDOUT && transfer.deadline;
    return HttpError{timedOut ? HttpErrorKind::Timeout : HttpErrorKind::Network, std::move(detail)};
}

void post(Executor& executor, HttpCallback callback, HttpOutcome outcome) {
    executor.post(
        [callback = std::move(callback), outcome = std::move(outcome)]() mutable { callback(std::move(outcome)); });
}

std::once_flag curlInitialised;

} // namespace

class HttpBridge::Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Hands a transfer to the worker; any thread.
    void enqueue(std::unique_ptr<Transfer> transfer);

private:
    void run();
    void startQueued();
    void start(std::unique_ptr<Transfer> transfer);
    void readFinishedHops();
    void onHopDone(std::unique_ptr<Transfer> transfer, CURLcode code);
    void followRedirect(std::unique_ptr<Transfer> transfer, int status, const std::string& location);
    void finish(std::unique_ptr<Transfer> transfer, HttpOutcome outcome);

    std::unique_ptr<CURLM, MultiDeleter> multi_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Transfer>> queued_;               // guarded by mutex_
    bool stopping_ = false;                                       // guarded by mutex_
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> active_; // worker thread only
    std::thread worker_;
};

HttpBridge::Engine::Engine() {
    // Process-wide and never undone: other parts of the process may use libcurl too.
    std::call_once(curlInitialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_.reset(curl_multi_init());
    worker_ = std::thread([this] { run(); });
}

HttpBridge::Engine::~Engine() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    curl_multi_wakeup(multi_.get());
    worker_.join();
    for (const auto& [easy, transfer] : active_) {
        curl_multi_remove_handle(multi_.get(), easy);
    }
    active_.clear();
    queued_.clear();
}

void HttpBridge::Engine::enqueue(std::unique_ptr<Transfer> transfer) {
    {
        std::lock_guard lock(mutex_);
        queued_.push_back(std::move(transfer));
    }
    curl_multi_wakeup(multi_.get());
}

void HttpBridge::Engine::run() {
    while (true) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                return;
            }
        }
        startQueued();
        int running = 0;
        curl_multi_perform(multi_.get(), &running);
        readFinishedHops();
        // Returns early when a socket is ready, libcurl's own timer is due or
        // enqueue() or the destructor calls curl_multi_wakeup.
        curl_multi_poll(multi_.get(), nullptr, 0, idleWaitMs, nullptr);
    }
}

void HttpBridge::Engine::startQueued() {
    std::vector<std::unique_ptr<Transfer>> incoming;
    {
        std::lock_guard lock(mutex_);
        incoming.swap(queued_);
    }
    for (auto& transfer : incoming) {
        transfer->easy.reset(curl_easy_init());
        start(std::move(transfer));
    }
}

void HttpBridge::Engine::start(std::unique_ptr<Transfer> transfer) {
    if (auto error = configureHop(*transfer)) {
        finish(std::move(transfer), std::unexpected(std::move(*error)));
        return;
    }
    CURL* easy = transfer->easy.get();
    if (const CURLMcode code = curl_multi_add_handle(multi_.get(), easy); code != CURLM_OK) {
        finish(std::move(transfer), std::unexpected(networkError(curl_multi_strerror(code))));
        return;
    }
    active_.emplace(easy, std::move(transfer));
}

void HttpBridge::Engine::readFinishedHops() {
    int queuedMessages = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_.get(), &queuedMessages)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        CURL* easy = message->easy_handle;
        const CURLcode code = message->data.result;
        auto node = active_.extract(easy);
        curl_multi_remove_handle(multi_.get(), easy);
        onHopDone(std::move(node.mapped()), code);
    }
}

void HttpBridge::Engine::onHopDone(std::unique_ptr<Transfer> transfer, CURLcode code) {
    if (code != CURLE_OK) {
        const HttpError error = transportError(*transfer, code);
        finish(std::move(transfer), std::unexpected(error));
        return;
    }
    long status = 0;
    curl_easy_getinfo(transfer->easy.get(), CURLINFO_RESPONSE_CODE, &status);
    auto headers = responseHeaders(transfer->easy.get());
    if (const auto location = headers.find("location");
        isRedirectStatus(static_cast<int>(status)) && location != headers.end()) {
        followRedirect(std::move(transfer), static_cast<int>(status), location->second);
        return;
    }
    if (auto error = headerTextError(headers)) {
        finish(std::move(transfer), std::unexpected(std::move(*error)));
        return;
    }
    const auto contentType = headers.find("content-type");
    std::string body = decodeBody(transfer->received, contentType == headers.end() ? "" : contentType->second);
    finish(std::move(transfer), HttpResult{static_cast<int>(status), std::move(headers), std::move(body)});
}

void HttpBridge::Engine::followRedirect(std::unique_ptr<Transfer> transfer, int status, const std::string& location) {
    if (transfer->redirects == maxRedirects) {
        finish(std::move(transfer), std::unexpected(networkError("too many redirects")));
        return;
    }
    auto next = resolveRedirect(transfer->url, location);
    if (!next) {
        finish(std::move(transfer), std::unexpected(std::move(next.error())));
        return;
    }
    transfer->request = followUpRequest(transfer->request, status, next->text, refererFor(transfer->url, *next));
    transfer->url = std::move(*next);
    ++transfer->redirects;
    start(std::move(transfer));
}

void HttpBridge::Engine::finish(std::unique_ptr<Transfer> transfer, HttpOutcome outcome) {
    post(*transfer->executor, std::move(transfer->callback), std::move(outcome));
}

HttpBridge::HttpBridge() : engine_(std::make_unique<Engine>()) {}

HttpBridge::~HttpBridge() = default;

void HttpBridge::send(HttpRequest request, Executor& executor, HttpCallback callback) {
    std::ranges::transform(request.method, request.method.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    auto url = parseRequestUrl(request.url);
    if (!url) {
        post(executor, std::move(callback), std::unexpected(std::move(url.error())));
        return;
    }
    if (auto error = requestTextError(request)) {
        post(executor, std::move(callback), std::unexpected(std::move(*error)));
        return;
    }
    auto transfer = std::make_unique<Transfer>();
    if (request.timeout && request.timeout->count() > 0) {
        transfer->deadline = Clock::now() + *request.timeout;
    }
    transfer->request = std::move(request);
    transfer->url = std::move(*url);
    transfer->proxies = ProxyEnvironment::fromProcess();
    transfer->executor = &executor;
    transfer->callback = std::move(callback);
    engine_->enqueue(std::move(transfer));
}

} // namespace streamsift
