#pragma once

#include "host/asset_store.h"

#include <webkit2/webkit2.h>

namespace streamsift::host {

// Serves the embedded interface on the app scheme of a web context. The
// scheme is secure (so localStorage and module scripts work) but not local,
// which would stop the page from fetching its own files.
void registerAppScheme(WebKitWebContext* context, const AssetStore& assets);

} // namespace streamsift::host
