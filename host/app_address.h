#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace streamsift::host {

// The scheme the interface is served from; its pages have the origin
// "streamsift://localhost", a secure context.
inline constexpr std::string_view appScheme = "streamsift";
inline constexpr std::string_view appOrigin = "streamsift://localhost";

// Whether an address belongs to the app scheme (the scheme compared without case).
bool isAppAddress(std::string_view uri);

// Whether an address is one the system browser should open: http or https.
bool isWebAddress(std::string_view uri);

// The address a window loads for an interface path such as
// "/watch/single?url=..."; an app-scheme address is taken as it is, and
// anything else is refused, since windows only ever show the interface.
std::expected<std::string, std::string> appAddressOf(std::string_view pathOrUri);

} // namespace streamsift::host
