// The one rule for file and folder names that the page supplies for backups and exports.
#pragma once

#include <string>
#include <string_view>

namespace privanto {

// Keeps the last path component, trims white space, replaces characters that Windows or POSIX
// forbid in names (and control characters) with "_", strips leading and trailing dots and
// blanks, and falls back to `fallback` when nothing is left.
std::string sanitize_name(std::string_view name, std::string_view fallback);

}  // namespace privanto
