/*
 * Answers the web view's requests on the app scheme from the asset store. Registration hands
 * WebKit a callback and a plain pointer to the store; each request is then looked up by its URI
 * and finished once, with an error or with a 200 response.
 */
#include "host/app_scheme.h"

#include "host/app_address.h"
#include "host/gobject_ptr.h"

#include <string>

namespace streamsift::host {
namespace {

void serveRequestCb(WebKitURISchemeRequest* request, gpointer data) {
    const auto& assets = *static_cast<const AssetStore*>(data);
    auto served = assets.serve(webkit_uri_scheme_request_get_uri(request));
    if (!served) {
        // The request does not take over the error, so it is freed here after finishing.
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, served.error().c_str());
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    // The text moves to the heap because WebKit may read the stream after this callback returns;
    // the GBytes deletes it with its last reference.
    auto* content = new std::string(std::move(served->content));
    GBytes* bytes = g_bytes_new_with_free_func(content->data(), content->size(),
                                               [](gpointer text) { delete static_cast<std::string*>(text); }, content);
    const auto length = static_cast<gint64>(g_bytes_get_size(bytes));
    const GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
    // The stream holds its own reference to the bytes.
    g_bytes_unref(bytes);
    const GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), length));
    webkit_uri_scheme_response_set_content_type(response.get(), served->contentType.c_str());
    // The page's own fetches see the type only as a header.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_replace(headers, "Content-Type", served->contentType.c_str());
    // The response takes ownership of the headers, so they are not released here.
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);
    webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

} // namespace

void registerAppScheme(WebKitWebContext* context, const AssetStore& assets) {
    const std::string scheme(appScheme);
    // No copy and no destroy notify: the store must outlive the context's use of the scheme. The
    // callback reads it as const again.
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), serveRequestCb,
                                           const_cast<AssetStore*>(&assets), nullptr);
    webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context),
                                                          scheme.c_str());
}

} // namespace streamsift::host
