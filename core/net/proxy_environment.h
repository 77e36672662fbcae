#pragma once

#include <map>
#include <string>
#include <string_view>

namespace streamsift {

// The proxy variables of the environment, taken at one moment. HttpBridge takes
// them when a request is sent and keeps them for the whole redirect chain of
// that request, so a request sees one consistent set even if the environment
// changes while it runs.
class ProxyEnvironment {
public:
    ProxyEnvironment() = default;
    // Only the variables that are set; an empty value counts as set.
    explicit ProxyEnvironment(std::map<std::string, std::string, std::less<>> variables);

    // Reads ALL_PROXY, HTTP_PROXY, HTTPS_PROXY, NO_PROXY (each in both cases)
    // and REQUEST_METHOD from the process environment.
    static ProxyEnvironment fromProcess();

    // The proxy that serves a request to `host` over `scheme` ("http" or
    // "https"), or an empty text when the host is reached directly.
    std::string proxyFor(std::string_view scheme, std::string_view host) const;

private:
    // The value of the upper-case name, else of the lower-case one; empty values
    // are passed over, so an empty HTTP_PROXY does not hide http_proxy.
    std::string firstOf(std::string_view upperName, std::string_view lowerName) const;
    bool isSet(std::string_view name) const;

    std::map<std::string, std::string, std::less<>> variables_;
};

// Whether `host` (a host name, an IPv4 address or an IPv6 address with or
// without brackets) is listed in a NO_PROXY value: comma-separated entries,
// "*" for every host, domain names matching themselves and their subdomains
// (a leading "." changes nothing), IP addresses and CIDR ranges matching IP
// hosts. Letter case is not significant.
bool noProxyListMatches(std::string_view noProxy, std::string_view host);

} // namespace streamsift
