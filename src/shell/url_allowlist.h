// Matching a URL against the build-time HTTP allow-list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace privanto {

class UrlAllowList {
 public:
  // Patterns of the form scheme://host[:port]/path, where the port may be "*" and the path may
  // contain "*" wildcards. Malformed patterns never match.
  explicit UrlAllowList(std::vector<std::string> patterns) : patterns_(std::move(patterns)) {}

  // True when the URL parses, carries no user information, and matches a pattern in scheme,
  // host and port exactly and in its normalised path by glob.
  bool allows(std::string_view url) const;

 private:
  std::vector<std::string> patterns_;
};

}  // namespace privanto
