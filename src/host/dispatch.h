// The one entry the window shell calls: a command name and its JSON arguments in, the result
// or the rejection text out.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "host/platform.h"

namespace privanto {

struct Reply {
  bool ok = false;
  nlohmann::json value;  // null, a string or a boolean when ok
  std::string error;     // the rejection text otherwise
};

// Checks the arguments against the command's declaration, then runs it. Never throws.
Reply dispatch(Platform& platform, std::string_view command, const nlohmann::json& args);

}  // namespace privanto
