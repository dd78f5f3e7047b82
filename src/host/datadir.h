// Where the data directory and its files are.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "host/platform.h"

namespace privanto {

inline constexpr const char* kDataFileName = "privanto-data.json";
inline constexpr const char* kLockFileName = "privanto-data.lock";
inline constexpr const char* kDefaultFolderName = "Kalvera Privanto";

// A `dir` with any non-blank character is taken exactly as given (not trimmed); otherwise the
// default folder in the user's Documents. A `dir` that is neither the default folder nor the
// one the page chose (DataFolderChoice) is refused. The folder is created with its parents.
std::filesystem::path resolve_data_dir(Platform& platform, const std::optional<std::string>& dir);

// The data file of `data_dir`; refused when it is a symbolic link, whose target anybody with
// access to a shared folder could have chosen.
std::filesystem::path data_file_of(const std::filesystem::path& data_dir);

// A folder inside the data folder ("backups", "exports"), created when missing; refused when it
// is a symbolic link.
std::filesystem::path data_subfolder(const std::filesystem::path& data_dir,
                                     const std::string& name);

}  // namespace privanto
