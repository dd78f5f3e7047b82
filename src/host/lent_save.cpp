/*
 * Carries one save from open, which makes the temporary file and fixes the target, to commit or
 * abort; fd_ marks the save as open, and both endings set it back to -1.
 */
#include "host/lent_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string_view>

#include "host/datadir.h"
#include "host/error.h"
#include "host/fsutil.h"
#include "host/save_lock.h"
#include "host/text.h"

namespace privanto {
int LentSave::open(Platform& platform, const std::optional<std::string>& dir) {
  if (is_open()) throw CommandError("Es läuft bereits eine Speicherung.");
  std::filesystem::path folder = resolve_data_dir(platform, dir);
  target_ = data_file_of(folder);
  fd_ = create_temporary(folder, temporary_);
  return fd_;
}

void LentSave::commit(std::uint64_t expected) {
  if (!is_open()) throw CommandError("Keine Speicherung offen.");
  int fd = fd_;
  // Cleared before anything can throw, so that the destructor's abort cannot close the descriptor
  // again; the catch block or finish_replacement closes it.
  fd_ = -1;
  try {
    struct stat info;
    if (::fstat(fd, &info) != 0) throw_os_error(errno, target_);
    auto size = static_cast<std::uint64_t>(info.st_size);
    // Needed besides the UTF-8 check, because a text cut off between two characters is still valid
    // UTF-8.
    if (size != expected) {
      throw CommandError("Die Daten kamen unvollständig an (" + std::to_string(size) + " von " +
                         std::to_string(expected) + " Bytes); nichts wurde verändert.");
    }
    if (!holds_utf8(fd, size)) {
      throw CommandError("Die Daten sind kein gültiger UTF-8-Text; nichts wurde verändert.");
    }
  } catch (const CommandError&) {
    ::close(fd);
    remove_file(temporary_);
    throw;
  }
  // Taken only now, so that checking a large file does not hold up others waiting for the lock.
  std::lock_guard guard(data_file_mutex());
  finish_replacement(fd, target_, temporary_);
}

void LentSave::abort() noexcept {
  if (!is_open()) return;
  ::close(fd_);
  fd_ = -1;
  remove_file(temporary_);
}

}  // namespace privanto
