// Where the data directory and its files are.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "host/platform.h"

namespace privanto {

inline constexpr const char* kDataFileName = "privanto-data.json";
inline constexpr const char* kDataTempName = "privanto-data.json.tmp";
inline constexpr const char* kLockFileName = "privanto-data.lock";
inline constexpr const char* kDefaultFolderName = "Kalvera Privanto";

// A `dir` with any non-blank character is taken exactly as given (not trimmed); otherwise the
// default folder in the user's Documents. The folder is created with its parents.
std::filesystem::path resolve_data_dir(Platform& platform, const std::optional<std::string>& dir);

}  // namespace privanto
