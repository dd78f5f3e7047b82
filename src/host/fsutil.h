// File operations with the durability the data file needs. All throw CommandError carrying the
// system's message.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace privanto {

namespace fs = std::filesystem;

// True when the entry's metadata can be read (it exists and is reachable).
bool has_metadata(const fs::path& path);

// The whole file, or nothing when its metadata cannot be read.
std::optional<std::string> read_file_if_present(const fs::path& path);

std::string read_file(const fs::path& path);

// Creates or truncates `path` and writes `bytes`; no temporary file, no fsync.
void write_file(const fs::path& path, std::string_view bytes);

// Writes `bytes` to `temporary`, flushes it to disk, renames it over `target` and syncs the
// folder, so that `target` holds either its complete old or its complete new content.
void replace_file_durably(const fs::path& target, const fs::path& temporary,
                          std::string_view bytes);

// The second half of replace_file_durably for a temporary file already written through `fd`
// (which it closes): flushes it, renames it over `target` and syncs the folder. On failure the
// temporary file is removed.
void finish_replacement(int fd, const fs::path& target, const fs::path& temporary);

// Copies `from` to `to` through `to` + ".tmp", so that `to` is either complete or absent.
void copy_file_durably(const fs::path& from, const fs::path& to);

void make_directories(const fs::path& path);

// Deletes a file; false when that failed.
bool remove_file(const fs::path& path) noexcept;

}  // namespace privanto
