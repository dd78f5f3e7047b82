// Serves the embedded page under the application's own origin.
#pragma once

#include <webkit/webkit.h>

namespace privanto::shell {

inline constexpr const char* kScheme = "privanto";
inline constexpr const char* kOrigin = "privanto://app";
inline constexpr const char* kStartUrl = "privanto://app/index.html";

// True when `uri` belongs to the application's own origin.
bool is_app_uri(const char* uri);

// Registers the scheme on the context as secure and CORS-enabled with the asset handler.
void register_app_scheme(WebKitWebContext* context);

}  // namespace privanto::shell
