// File operations with the durability the data file needs. All throw CommandError carrying the
// system's message.
#pragma once

#include <chrono>
#include <cstdint>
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

// Creates or truncates `path` in place and writes `bytes`; no temporary file, no fsync. A
// symbolic link at `path` is not followed (the write fails instead).
void write_file_in_place(const fs::path& path, std::string_view bytes);

// Names of this program's temporary files: ".privanto-" + six random characters + ".tmp".
inline constexpr std::string_view kTempPrefix = ".privanto-";
inline constexpr std::string_view kTempSuffix = ".tmp";

// Creates a new temporary file of a unique name in `folder` (never an existing file or link),
// open for reading and writing; returns its descriptor and sets `path`.
int create_temporary(const fs::path& folder, fs::path& path);

// Writes `bytes` to a new temporary file beside `target`, flushes it to disk, renames it over
// `target` and syncs the folder, so that `target` holds either its complete old or its complete
// new content. A link at `target` is replaced, never followed. On failure `target` is unchanged
// and no temporary file is left.
void replace_file_durably(const fs::path& target, std::string_view bytes);

// Writes `bytes` durably as a new file `name` in `folder` and returns its path. An existing
// file is never replaced: the name then gets " (2)", " (3)", … before its extension, and the
// file appears under its name complete or not at all.
fs::path write_new_file_durably(const fs::path& folder, const std::string& name,
                                std::string_view bytes);

// The second half of replace_file_durably for a temporary file already written through `fd`
// (which it closes): flushes it, renames it over `target` and syncs the folder. On failure the
// temporary file is removed.
void finish_replacement(int fd, const fs::path& target, const fs::path& temporary);

// Copies `from` to `to` durably, so that `to` is either complete or unchanged.
void copy_file_durably(const fs::path& from, const fs::path& to);

// Whether the `size` bytes behind `fd` are UTF-8, read with pread in pieces (never through a
// mapping, which a second writer truncating the file would turn into SIGBUS). Throws
// CommandError when fewer bytes than `size` can be read.
bool holds_utf8(int fd, std::uint64_t size);

// Removes this program's temporary files in `folder` older than `age`; others stay.
void remove_stale_temporaries(const fs::path& folder, std::chrono::seconds age) noexcept;

void make_directories(const fs::path& path);

// Deletes a file; false when that failed.
bool remove_file(const fs::path& path) noexcept;

}  // namespace privanto
