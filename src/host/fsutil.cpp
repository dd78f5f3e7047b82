#include "host/fsutil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "host/error.h"
#include "host/text.h"

namespace privanto {
namespace {

// Closes the descriptor on every path out of a function.
class Fd {
 public:
  explicit Fd(int fd, fs::path path = {}) : fd_(fd), path_(std::move(path)) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now so that a failing close (a late write error on some file systems) is reported.
  void close_checked() {
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) throw_os_error(errno, path_);
  }

 private:
  int fd_;
  fs::path path_;  // named in errors
};

// Closes a descriptor on a background thread when it goes out of scope.
class DeferredClose {
 public:
  explicit DeferredClose(int fd) : fd_(fd) {}
  DeferredClose(const DeferredClose&) = delete;
  DeferredClose& operator=(const DeferredClose&) = delete;
  ~DeferredClose() {
    if (fd_ >= 0) std::thread([fd = fd_] { ::close(fd); }).detach();
  }

 private:
  int fd_;
};

Fd open_or_throw(const fs::path& path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 && errno == ELOOP && (flags & O_NOFOLLOW)) {
    throw CommandError("„" + path_to_text(path) +
                       "“ ist eine symbolische Verknüpfung; aus Sicherheitsgründen wird sie "
                       "weder gelesen noch beschrieben.");
  }
  if (fd < 0) throw_os_error(errno, path);
  return Fd(fd, path);
}

// `path` is the file the user knows these bytes by, named in errors.
void write_all(int fd, std::string_view bytes, const fs::path& path) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      throw_os_error(errno, path);
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
}

void fsync_or_throw(int fd, const fs::path& path) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) throw_os_error(errno, path);
  }
}

}  // namespace

bool has_metadata(const fs::path& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

std::string read_file(const fs::path& path) {
  // Neither a link nor a pipe planted under a known name is read from.
  Fd fd = open_or_throw(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  struct stat info;
  if (::fstat(fd.get(), &info) != 0) throw_os_error(errno, path);
  if (S_ISDIR(info.st_mode)) throw_os_error(EISDIR, path);
  if (!S_ISREG(info.st_mode)) {
    throw CommandError("„" + path_to_text(path) + "“ ist keine gewöhnliche Datei.");
  }
  std::string content;
  content.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw_os_error(errno, path);
    }
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  return content;
}

std::optional<std::string> read_file_if_present(const fs::path& path) {
  if (!has_metadata(path)) return std::nullopt;
  return read_file(path);
}

void write_file_in_place(const fs::path& path, std::string_view bytes) {
  Fd fd = open_or_throw(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0644);
  write_all(fd.get(), bytes, path);
  fd.close_checked();
}

int create_temporary(const fs::path& folder, fs::path& path) {
  std::string name =
      (folder / (std::string(kTempPrefix) + "XXXXXX" + std::string(kTempSuffix))).string();
  int fd;
  do {
    // mkostemps opens with O_CREAT | O_EXCL: an existing name, a planted link included, is
    // never opened, and every writer gets a file of its own.
    fd = ::mkostemps(name.data(), static_cast<int>(kTempSuffix.size()), O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw_os_error(errno, folder);
  ::fchmod(fd, 0644);
  path = name;
  return fd;
}

void replace_file_durably(const fs::path& target, std::string_view bytes) {
  fs::path folder = target.parent_path();
  fs::path temporary;
  int fd = create_temporary(folder.empty() ? fs::path(".") : folder, temporary);
  try {
    write_all(fd, bytes, target);
  } catch (const CommandError&) {
    ::close(fd);
    remove_file(temporary);
    throw;
  }
  finish_replacement(fd, target, temporary);
}

namespace {

// "Bericht.docx", "Bericht (2).docx", "Bericht (3).docx", …
fs::path numbered_name(const fs::path& folder, const std::string& name, int number) {
  if (number == 1) return folder / name;
  fs::path plain(name);
  return folder /
         (plain.stem().string() + " (" + std::to_string(number) + ")" + plain.extension().string());
}

void sync_folder(const fs::path& folder) {
  Fd dir = open_or_throw(folder, O_RDONLY | O_DIRECTORY);
  // Some network file systems refuse fsync on folders; the entry itself has been made.
  if (::fsync(dir.get()) != 0 && errno != EINVAL && errno != ENOTSUP && errno != EINTR) {
    throw_os_error(errno, folder);
  }
}

// Gives the finished temporary file the name `target` unless that name exists. A hard link
// is made only when the name is free; where the file system has none, the name is taken with
// O_EXCL first and the file renamed onto it.
bool take_free_name(const fs::path& temporary, const fs::path& target) {
  if (::link(temporary.c_str(), target.c_str()) == 0) {
    remove_file(temporary);
    return true;
  }
  if (errno == EEXIST) return false;
  if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != ENOSYS) {
    throw_os_error(errno, target);
  }
  int reserved = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (reserved < 0) {
    if (errno == EEXIST) return false;
    throw_os_error(errno, target);
  }
  ::close(reserved);
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    int error = errno;
    remove_file(target);
    throw_os_error(error, target);
  }
  return true;
}

}  // namespace

fs::path write_new_file_durably(const fs::path& folder, const std::string& name,
                                std::string_view bytes) {
  fs::path temporary;
  int fd = create_temporary(folder, temporary);
  try {
    Fd written(fd, folder / name);
    write_all(written.get(), bytes, folder / name);
    fsync_or_throw(written.get(), folder / name);
    written.close_checked();
    for (int number = 1; number <= 999; ++number) {
      fs::path target = numbered_name(folder, name, number);
      if (take_free_name(temporary, target)) {
        sync_folder(folder);
        return target;
      }
    }
    throw CommandError("Zu viele gleichnamige Dateien: „" + name +
                       "“ gibt es schon 999-mal. Bitte ältere Exporte aufräumen.");
  } catch (const CommandError&) {
    remove_file(temporary);
    throw;
  }
}

void finish_replacement(int fd, const fs::path& target, const fs::path& temporary) {
  try {
    Fd written(fd, target);
    fsync_or_throw(written.get(), target);
    written.close_checked();
  } catch (const CommandError&) {
    // A half-written temporary file is of no use to anyone; it would only pile up.
    remove_file(temporary);
    throw;
  }
  // Freeing a large replaced file's blocks costs as much as a third of the write; holding it
  // open until the save is durable moves that cost to a background close.
  // Opened without following a link and without blocking, so that a planted link or pipe of
  // that name cannot stall or redirect anything.
  DeferredClose replaced(
      ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    int error = errno;
    remove_file(temporary);
    throw_os_error(error, target);
  }
  // The rename is only durable once the folder's entry is on disk too.
  fs::path folder = target.parent_path();
  sync_folder(folder.empty() ? fs::path(".") : folder);
}

void copy_file_durably(const fs::path& from, const fs::path& to) {
  replace_file_durably(to, read_file(from));
}

bool holds_utf8(int fd, std::uint64_t size) {
  constexpr std::size_t kPiece = 1 << 20;
  // Room in front for the start of a sequence the previous piece cut off (at most three bytes).
  // Left uninitialised: every byte looked at has been read first.
  auto buffer = std::make_unique_for_overwrite<char[]>(kPiece + 3);
  std::size_t carried = 0;
  std::uint64_t offset = 0;
  while (offset < size) {
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, size - offset));
    ssize_t got = ::pread(fd, buffer.get() + carried, want, static_cast<off_t>(offset));
    if (got < 0) {
      if (errno == EINTR) continue;
      throw_os_error(errno);
    }
    if (got == 0) {
      throw CommandError("Die Datei wurde während des Lesens verkürzt; nichts wurde verändert.");
    }
    offset += static_cast<std::uint64_t>(got);
    std::string_view piece(buffer.get(), carried + static_cast<std::size_t>(got));
    std::size_t tail = offset < size ? incomplete_utf8_tail(piece) : 0;
    if (!is_valid_utf8(piece.substr(0, piece.size() - tail))) return false;
    std::memmove(buffer.get(), piece.data() + piece.size() - tail, tail);
    carried = tail;
  }
  return true;
}

void remove_stale_temporaries(const fs::path& folder, std::chrono::seconds age) noexcept {
  std::error_code ec;
  auto limit = fs::file_time_type::clock::now() - age;
  for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.size() != kTempPrefix.size() + 6 + kTempSuffix.size() ||
        !name.starts_with(kTempPrefix) || !name.ends_with(kTempSuffix)) {
      continue;
    }
    std::error_code entry_ec;
    if (!it->is_regular_file(entry_ec) || it->is_symlink(entry_ec)) continue;
    auto written = fs::last_write_time(it->path(), entry_ec);
    if (!entry_ec && written < limit) remove_file(it->path());
  }
}

void make_directories(const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) throw_os_error(ec.value(), path);
  // An existing file of that name satisfies create_directories but is no folder.
  if (!fs::is_directory(path, ec)) throw_os_error(ENOTDIR, path);
}

bool remove_file(const fs::path& path) noexcept {
  return ::unlink(path.c_str()) == 0;
}

}  // namespace privanto
