/*
 * Turns a command's optional folder argument into the directory it works in, and builds the paths
 * of the data file and subfolders from that. The folder is first matched against the default and
 * the page's choice, then created; the later steps refuse symbolic links at the paths they build.
 */
#include "host/datadir.h"

#include <sys/stat.h>

#include "host/error.h"
#include "host/fsutil.h"
#include "host/text.h"

namespace privanto {
namespace {

bool is_link(const std::filesystem::path& path) {
  // lstat looks at the link itself, where stat would follow it. A path that does not exist counts
  // as no link.
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// The folder's path without "." and ".." steps and without a closing separator.
std::filesystem::path plain(const std::filesystem::path& folder) {
  // Works on the text alone and resolves no links: "/a/x/../b/" becomes "/a/b/" and then "/a/b",
  // so both spellings of the default folder compare equal.
  std::filesystem::path normal = folder.lexically_normal();
  return normal.has_filename() ? normal : normal.parent_path();
}

}  // namespace

std::filesystem::path resolve_data_dir(Platform& platform, const std::optional<std::string>& dir) {
  std::filesystem::path folder;
  if (!dir || is_blank(*dir)) {
    folder = platform.documents_dir() / kDefaultFolderName;
  } else if (platform.data_folder().is_chosen(*dir) ||
             plain(*dir) == plain(platform.documents_dir() / kDefaultFolderName)) {
    folder = *dir;
  } else {
    throw CommandError("Der Ordner „" + *dir +
                       "“ ist nicht der gewählte Datenordner; es wurde nichts gelesen oder "
                       "geschrieben.");
  }
  // Reached by reading commands as well, so a first load_db already creates the folder.
  make_directories(folder);
  return folder;
}

std::filesystem::path data_file_of(const std::filesystem::path& data_dir) {
  std::filesystem::path file = data_dir / kDataFileName;
  if (is_link(file)) {
    throw CommandError("Die Datendatei „" + path_to_text(file) +
                       "“ ist eine symbolische Verknüpfung und wird aus Sicherheitsgründen weder "
                       "gelesen noch ersetzt.");
  }
  return file;
}

std::filesystem::path data_subfolder(const std::filesystem::path& data_dir,
                                     const std::string& name) {
  std::filesystem::path folder = data_dir / name;
  // Tested before the folder is created, so that a link is refused before make_directories touches
  // the path.
  if (is_link(folder)) {
    throw CommandError("Der Ordner „" + path_to_text(folder) +
                       "“ ist eine symbolische Verknüpfung; aus Sicherheitsgründen wird dort "
                       "nichts gelesen oder geschrieben.");
  }
  make_directories(folder);
  return folder;
}

}  // namespace privanto
