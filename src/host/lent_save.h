// A save whose bytes the web process writes itself: the host opens the data file's temporary
// file and lends only that descriptor; the page's text goes into it in pieces without passing
// through the bridge. The host then checks what arrived and replaces the data file exactly as
// save_db does. One such save is open at a time; the window shell queues the others.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "host/platform.h"

namespace privanto {

class LentSave {
 public:
  LentSave() = default;
  LentSave(const LentSave&) = delete;
  LentSave& operator=(const LentSave&) = delete;
  ~LentSave() { abort(); }

  // Creates a new temporary file of its own in the data directory of `dir` (resolved as for
  // every command) and returns its descriptor, which stays the host's: lend a copy. Throws
  // CommandError, also while another save is open.
  int open(Platform& platform, const std::optional<std::string>& dir);

  bool is_open() const { return fd_ >= 0; }

  // The temporary file of the save that is or was open last.
  const std::filesystem::path& temporary() const { return temporary_; }

  // Checks that the file holds exactly `expected` bytes of valid UTF-8, then flushes it and
  // renames it over the data file under the data file's lock. Afterwards nothing is open and,
  // on failure, no temporary file is left. Throws CommandError with a German reason.
  void commit(std::uint64_t expected);

  // Drops an open save and removes its temporary file; nothing happens when none is open.
  void abort() noexcept;

 private:
  int fd_ = -1;
  std::filesystem::path temporary_;
  std::filesystem::path target_;
};

}  // namespace privanto
