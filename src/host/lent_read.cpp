/*
 * Opens the data file read-only and makes each check on the descriptor rather than the path, so
 * that the file checked is the one the caller receives even if another is renamed over it
 * meanwhile.
 */
#include "host/lent_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "host/datadir.h"
#include "host/error.h"
#include "host/fsutil.h"
#include "host/text.h"

namespace privanto {

std::optional<LentRead> lend_data_file(Platform& platform, const std::optional<std::string>& dir) {
  std::filesystem::path file = data_file_of(resolve_data_dir(platform, dir));
  int fd;
  do {
    fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 && errno == ENOENT) return std::nullopt;
  if (fd < 0) throw_os_error(errno, file);
  try {
    struct stat info;
    if (::fstat(fd, &info) != 0) throw_os_error(errno, file);
    if (!S_ISREG(info.st_mode)) throw CommandError("Die Datendatei ist keine gewöhnliche Datei.");
    auto size = static_cast<std::size_t>(info.st_size);
    std::uint64_t skip = 0;
    if (size > 0) {
      char head[3] = {};
      // pread leaves the file offset at 0, so a reader of the descriptor starts at the first byte
      // and has to pass over `skip` bytes itself: 3 when the file begins with EF BB BF, otherwise
      // 0.
      ssize_t got = ::pread(fd, head, sizeof head, 0);
      if (got < 0) throw_os_error(errno, file);
      std::string_view start(head, static_cast<std::size_t>(got));
      skip = start.size() - without_bom(start).size();
      if (!holds_utf8(fd, size)) throw CommandError(kNotUtf8Message);
    }
    return LentRead{fd, skip};
  } catch (...) {
    ::close(fd);
    throw;
  }
}

}  // namespace privanto
