#include "shell/scheme.h"

#include <cstring>
#include <string_view>

#include "shell/assets.h"
#include "shell/gobject_ptr.h"

namespace privanto::shell {
namespace {

// Scripts only from the app itself, no inline script or eval; connections to the app, to
// loopback (a local model server) and to https (the cloud model service); no frames, plugins
// or embedding elsewhere. Inline style attributes are allowed: the page's markup and the
// rich-text editor set them.
constexpr const char* kContentSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data: blob:; font-src 'self'; "
    "connect-src 'self' http://127.0.0.1:* http://localhost:* http://[::1]:* https:; "
    "frame-src 'none'; child-src 'none'; worker-src 'none'; object-src 'none'; "
    "frame-ancestors 'none'; base-uri 'none'; form-action 'none'";

void finish(WebKitURISchemeRequest* request, int status, const char* reason,
            const std::string& mime_type, std::string body) {
  auto* bytes = g_bytes_new(body.data(), body.size());
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(body.size())));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status), reason);
  // WebKit compares the bare type (nosniff is strict about it); the charset goes in the header.
  std::string bare_type = mime_type.substr(0, mime_type.find(';'));
  webkit_uri_scheme_response_set_content_type(response.get(), bare_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", mime_type.c_str());
  soup_message_headers_append(headers, "Content-Security-Policy", kContentSecurityPolicy);
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  // The response takes the headers over.
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
  g_bytes_unref(bytes);
}

void handle_request(WebKitURISchemeRequest* request, gpointer) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const char* path = webkit_uri_scheme_request_get_path(request);
  std::optional<assets::Asset> asset;
  if (is_app_uri(uri) && path != nullptr) asset = assets::find_for_path(path);
  if (!asset) {
    finish(request, 404, "Not Found", "text/plain; charset=utf-8", "Nicht gefunden");
    return;
  }
  finish(request, 200, "OK", asset->mime_type, std::move(asset->bytes));
}

}  // namespace

bool is_app_uri(const char* uri) {
  if (uri == nullptr) return false;
  std::string_view text(uri);
  std::string_view origin(kOrigin);
  return text.starts_with(origin) && text.size() > origin.size() && text[origin.size()] == '/';
}

void register_app_scheme(WebKitWebContext* context) {
  webkit_web_context_register_uri_scheme(context, kScheme, handle_request, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
}

}  // namespace privanto::shell
