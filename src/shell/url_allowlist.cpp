#include "shell/url_allowlist.h"

#include <glib.h>

#include <memory>
#include <optional>

namespace privanto {
namespace {

struct UrlParts {
  std::string scheme, host, path;
  int port = -1;  // -1: the scheme's default
  bool any_port = false;
};

std::optional<UrlParts> parse(std::string_view text, bool pattern) {
  std::string url(text);
  bool any_port = false;
  if (pattern) {
    // GUri does not accept "*" as a port; remember and drop it.
    auto star = url.find(":*/");
    if (star != std::string::npos) {
      any_port = true;
      url.erase(star, 2);
    }
  }
  GError* error = nullptr;
  std::unique_ptr<GUri, decltype(&g_uri_unref)> uri(
      g_uri_parse(url.c_str(), G_URI_FLAGS_ENCODED_PATH, &error), g_uri_unref);
  if (!uri) {
    g_error_free(error);
    return std::nullopt;
  }
  if (g_uri_get_userinfo(uri.get()) != nullptr || g_uri_get_host(uri.get()) == nullptr) {
    return std::nullopt;
  }
  std::unique_ptr<char, decltype(&g_free)> host(g_ascii_strdown(g_uri_get_host(uri.get()), -1),
                                                g_free);
  // Each text is built once from its C string: assigning into an existing std::string made
  // GCC 12 report a false overlap (-Wrestrict) at -O3.
  std::string_view path = g_uri_get_path(uri.get());
  UrlParts parts{std::string(g_uri_get_scheme(uri.get())), std::string(host.get()),
                 std::string(path.empty() ? std::string_view("/") : path)};
  parts.port = g_uri_get_port(uri.get());
  if (parts.port == (parts.scheme == "https" ? 443 : 80)) parts.port = -1;
  parts.any_port = any_port;
  return parts;
}

bool glob_match(const char* pattern, const char* text) {
  return g_pattern_match_simple(pattern, text);
}

}  // namespace

bool UrlAllowList::allows(std::string_view url) const {
  auto target = parse(url, false);
  if (!target || (target->scheme != "https" && target->scheme != "http")) return false;
  // Encoded dots could stand for segments that leave the allowed path.
  if (target->path.find("%2e") != std::string::npos ||
      target->path.find("%2E") != std::string::npos) {
    return false;
  }
  for (const auto& text : patterns_) {
    auto pattern = parse(text, true);
    if (!pattern) continue;
    if (pattern->scheme != target->scheme || pattern->host != target->host) continue;
    if (!pattern->any_port && pattern->port != target->port) continue;
    if (glob_match(pattern->path.c_str(), target->path.c_str())) return true;
  }
  return false;
}

}  // namespace privanto
