// The one way a JSON value becomes text for a reply: compact, and bytes that are not UTF-8
// (a file name from disk) become U+FFFD instead of an exception.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace privanto {

inline std::string json_text(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace privanto
