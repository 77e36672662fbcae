#pragma once

#include <string_view>

namespace streamsift::host {

// The name of the script message handler the page posts its calls to.
inline constexpr std::string_view channelHandlerName = "streamsift";

// The script injected at document start into app-scheme pages: it defines
// window.streamsift (invoke, on, and the __receive_<kind> functions the host calls) on top of the message handler.
std::string_view channelScript();

} // namespace streamsift::host
