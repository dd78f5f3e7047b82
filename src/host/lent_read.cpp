#include "host/lent_read.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "host/datadir.h"
#include "host/error.h"
#include "host/text.h"

namespace privanto {

std::optional<LentRead> lend_data_file(Platform& platform, const std::optional<std::string>& dir) {
  std::filesystem::path file = resolve_data_dir(platform, dir) / kDataFileName;
  int fd;
  do {
    fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 && errno == ENOENT) return std::nullopt;
  if (fd < 0) throw_os_error(errno);
  try {
    struct stat info;
    if (::fstat(fd, &info) != 0) throw_os_error(errno);
    if (!S_ISREG(info.st_mode)) throw CommandError("Die Datendatei ist keine gewöhnliche Datei.");
    auto size = static_cast<std::size_t>(info.st_size);
    std::uint64_t skip = 0;
    if (size > 0) {
      // Checked through a mapping: the text is read once more only by the page.
      void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
      if (map == MAP_FAILED) throw_os_error(errno);
      std::string_view text(static_cast<const char*>(map), size);
      bool valid = is_valid_utf8(text);
      skip = text.size() - without_bom(text).size();
      ::munmap(map, size);
      if (!valid) throw CommandError(kNotUtf8Message);
    }
    return LentRead{fd, skip};
  } catch (...) {
    ::close(fd);
    throw;
  }
}

}  // namespace privanto
