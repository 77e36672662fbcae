#pragma once

#include "host/channel_call.h"
#include "host/page_reply.h"

namespace streamsift::host {

class AppWindow;

// Runs one call of a window's page: the fixed commands, the native services,
// the window operations, and ctx.<operation> for the window's MainContext.
// The reply is always used exactly once.
void runCommand(AppWindow& window, ChannelCall call, CommandReply reply);

} // namespace streamsift::host
