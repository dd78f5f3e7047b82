/*
 * Checks which URLs a list of three patterns lets through: one exact address, one with a free path
 * end, and one with a free port as well. Scheme, host, port and path must all fit, and text that
 * is no URL is refused.
 */
#include "shell/url_allowlist.h"

#include <gtest/gtest.h>

namespace privanto {
namespace {

TEST(UrlAllowList, MatchesSchemeHostPortAndPath) {
  UrlAllowList list({"https://www.kalvera.de/privanto/update.json",
                     "https://download.kalvera.de/privanto/*", "http://127.0.0.1:*/erlaubt/*"});
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://www.kalvera.de/privanto/update.json", true},
      {"https://WWW.Kalvera.de/privanto/update.json", true},
      {"https://www.kalvera.de:443/privanto/update.json", true},
      {"https://www.kalvera.de/privanto/update.json?v=1", true},
      {"https://www.kalvera.de/privanto/other.json", false},
      {"http://www.kalvera.de/privanto/update.json", false},
      {"https://www.kalvera.de:8443/privanto/update.json", false},
      {"https://download.kalvera.de/privanto/2026/setup.exe", true},
      {"https://download.kalvera.de/privanto/../admin", false},
      {"https://download.kalvera.de/privanto/%2e%2e/admin", false},
      {"https://download.kalvera.de/other/x", false},
      {"https://download.kalvera.de.example.org/privanto/x", false},
      {"https://download.kalvera.de@example.org/privanto/x", false},
      {"https://user@download.kalvera.de/privanto/x", false},
      {"http://127.0.0.1:41234/erlaubt/update.json", true},
      {"http://127.0.0.1:41234/verboten/update.json", false},
      {"http://localhost:41234/erlaubt/update.json", false},
      {"file:///etc/passwd", false},
      {"not a url", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(list.allows(c.url), c.allowed) << c.url;
}

}  // namespace
}  // namespace privanto
