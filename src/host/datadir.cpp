#include "host/datadir.h"

#include "host/fsutil.h"
#include "host/text.h"

namespace privanto {

std::filesystem::path resolve_data_dir(Platform& platform, const std::optional<std::string>& dir) {
  std::filesystem::path folder = dir && !is_blank(*dir)
                                     ? std::filesystem::path(*dir)
                                     : platform.documents_dir() / kDefaultFolderName;
  make_directories(folder);
  return folder;
}

}  // namespace privanto
