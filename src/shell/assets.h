// The page's files, compiled into the executable.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace privanto::assets {

struct Asset {
  std::string mime_type;
  std::string bytes;
};

// The decompressed asset for a key such as "/index.html" or the internal "bridge.js".
std::optional<Asset> find(std::string_view key);

// The served asset for the path of a request URL: only keys starting with "/", and never a
// path with "." or ".." segments.
std::optional<Asset> find_for_path(std::string_view path);

}  // namespace privanto::assets
