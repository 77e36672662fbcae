/*
 * Decides which proxy, if any, serves a request, working from a snapshot of environment variables.
 * proxyFor first tests the host against the NO_PROXY list, then takes the variable of the scheme,
 * then falls back to ALL_PROXY. The list test turns hosts and entries that parse as IP into
 * 16-byte addresses, so IPv4 and IPv6 share one bitwise comparison; other entries are compared as
 * domain names.
 */
#include "core/net/proxy_environment.h"

#include "core/net/ascii_text.h"

#include <arpa/inet.h>

#include <array>
#include <charconv>
#include <cstdlib>
#include <optional>

namespace streamsift {

namespace {

constexpr std::array proxyVariableNames{
    "ALL_PROXY",   "all_proxy", "HTTP_PROXY", "http_proxy",     "HTTPS_PROXY",
    "https_proxy", "NO_PROXY",  "no_proxy",   "REQUEST_METHOD",
};

std::string_view withoutBrackets(std::string_view host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        return host.substr(1, host.size() - 2);
    }
    return host;
}

// An IP address as 16 bytes (IPv4 mapped into IPv6) with the number of bits
// that count for a comparison.
struct IpAddress {
    std::array<unsigned char, 16> bytes{};
    int bits = 0;
};

std::optional<IpAddress> parseIp(std::string_view text) {
    // inet_pton needs a null-terminated text, which a view does not guarantee.
    const std::string address(withoutBrackets(text));
    IpAddress ip;
    if (inet_pton(AF_INET, address.c_str(), ip.bytes.data() + 12) == 1) {
        ip.bytes[10] = 0xff;
        ip.bytes[11] = 0xff;
        ip.bits = 128;
        return ip;
    }
    if (inet_pton(AF_INET6, address.c_str(), ip.bytes.data()) == 1) {
        ip.bits = 128;
        return ip;
    }
    return std::nullopt;
}

// An entry "address" or "address/prefix"; an IPv4 prefix counts from the
// start of the IPv4 part.
std::optional<IpAddress> parseIpRange(std::string_view entry) {
    const auto slash = entry.find('/');
    auto range = parseIp(entry.substr(0, slash));
    if (!range || slash == std::string_view::npos) {
        return range;
    }
    const auto prefixText = entry.substr(slash + 1);
    int prefix = -1;
    const auto [end, error] = std::from_chars(prefixText.data(), prefixText.data() + prefixText.size(), prefix);
    const bool isV4 = range->bytes[10] == 0xff && range->bytes[11] == 0xff && entry.find(':') == std::string_view::npos;
    const int maximum = isV4 ? 32 : 128;
    if (error != std::errc() || end != prefixText.data() + prefixText.size() || prefix < 0 || prefix > maximum) {
        return std::nullopt;
    }
    range->bits = isV4 ? prefix + 96 : prefix;
    return range;
}

bool rangeContains(const IpAddress& range, const IpAddress& address) {
    for (int bit = 0; bit < range.bits; ++bit) {
        const auto byte = static_cast<std::size_t>(bit / 8);
        const int mask = 0x80 >> (bit % 8);
        if ((range.bytes[byte] & mask) != (address.bytes[byte] & mask)) {
            return false;
        }
    }
    return true;
}

bool domainMatches(std::string_view entry, std::string_view host) {
    if (entry.starts_with('.')) {
        entry.remove_prefix(1);
    }
    if (entry.empty()) {
        return false;
    }
    return host == entry ||
           (host.size() > entry.size() && host.ends_with(entry) && host[host.size() - entry.size() - 1] == '.');
}

} // namespace

ProxyEnvironment::ProxyEnvironment(std::map<std::string, std::string, std::less<>> variables)
    : variables_(std::move(variables)) {}

ProxyEnvironment ProxyEnvironment::fromProcess() {
    std::map<std::string, std::string, std::less<>> variables;
    for (const char* name : proxyVariableNames) {
        if (const char* value = std::getenv(name)) {
            variables.emplace(name, value);
        }
    }
    return ProxyEnvironment(std::move(variables));
}

bool ProxyEnvironment::isSet(std::string_view name) const {
    return variables_.contains(name);
}

std::string ProxyEnvironment::firstOf(std::string_view upperName, std::string_view lowerName) const {
    for (const auto name : {upperName, lowerName}) {
        if (const auto found = variables_.find(name); found != variables_.end() && !found->second.empty()) {
            return found->second;
        }
    }
    return {};
}

std::string ProxyEnvironment::proxyFor(std::string_view scheme, std::string_view host) const {
    if (noProxyListMatches(firstOf("NO_PROXY", "no_proxy"), host)) {
        return {};
    }
    std::string proxy;
    if (scheme == "https") {
        proxy = firstOf("HTTPS_PROXY", "https_proxy");
    } else if (scheme == "http" && !isSet("REQUEST_METHOD")) {
        // Under CGI a client can set HTTP_PROXY through a "Proxy" request
        // header, so the http variables cannot be trusted there.
        proxy = firstOf("HTTP_PROXY", "http_proxy");
    }
    // ALL_PROXY also serves http requests when REQUEST_METHOD is set, since the http variables
    // were passed over.
    return proxy.empty() ? firstOf("ALL_PROXY", "all_proxy") : proxy;
}

bool noProxyListMatches(std::string_view noProxy, std::string_view host) {
    const std::string lowerHost = asciiLower(withoutBrackets(host));
    const auto hostIp = parseIp(lowerHost);
    std::string_view rest = noProxy;
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        const std::string entry = asciiLower(trimBlanks(rest.substr(0, comma)));
        // The rest is cut before the entry is tested, so each pass moves on; an empty entry
        // between two commas matches nothing.
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        if (entry == "*") {
            return true;
        }
        if (const auto range = parseIpRange(entry)) {
            if (hostIp && rangeContains(*range, *hostIp)) {
                return true;
            }
        } else if (!hostIp && domainMatches(entry, lowerHost)) {
            return true;
        }
    }
    return false;
}

} // namespace streamsift
