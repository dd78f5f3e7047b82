#include <cstdio>
#include <mutex>

#include "host/commands.h"
#include "host/datadir.h"
#include "host/error.h"
#include "host/fsutil.h"
#include "host/names.h"
#include "host/save_lock.h"
#include "host/text.h"

namespace privanto::commands {
namespace {

// The file's text without a byte order mark, or null when there is no file.
json read_text_or_null(const fs::path& path) {
  auto content = read_file_if_present(path);
  if (!content) return nullptr;
  if (!is_valid_utf8(*content)) throw CommandError(kNotUtf8Message);
  std::size_t bom = content->size() - without_bom(*content).size();
  if (bom > 0) content->erase(0, bom);
  return std::move(*content);
}

}  // namespace

json base_path(Platform& platform, const Args& args) {
  return path_to_text(resolve_data_dir(platform, args.optional_text("dir")));
}

json load_db(Platform& platform, const Args& args) {
  return read_text_or_null(resolve_data_dir(platform, args.optional_text("dir")) / kDataFileName);
}

json save_db(Platform& platform, const Args& args) {
  fs::path folder = resolve_data_dir(platform, args.optional_text("dir"));
  std::lock_guard guard(data_file_mutex());
  replace_file_durably(folder / kDataFileName, folder / kDataTempName, args.text("data"));
  return nullptr;
}

json read_lock(Platform& platform, const Args& args) {
  return read_text_or_null(resolve_data_dir(platform, args.optional_text("dir")) / kLockFileName);
}

json write_lock(Platform& platform, const Args& args) {
  fs::path folder = resolve_data_dir(platform, args.optional_text("dir"));
  write_file(folder / kLockFileName, args.text("data"));
  return nullptr;
}

json clear_lock(Platform& platform, const Args& args) {
  fs::path lock = resolve_data_dir(platform, args.optional_text("dir")) / kLockFileName;
  // A lock that cannot be deleted simply ages until other workstations treat it as orphaned.
  if (has_metadata(lock)) remove_file(lock);
  return nullptr;
}

json os_user(Platform& platform, const Args&) {
  if (auto name = platform.env("USERNAME")) return *name;
  if (auto name = platform.env("USER")) return *name;
  return "";
}

json new_uuid(Platform& platform, const Args&) {
  auto bytes = platform.random_bytes(16);
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
  char text[37];
  std::snprintf(text, sizeof text,
                "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return std::string(text, 36);
}

json db_keep_unreadable(Platform& platform, const Args& args) {
  fs::path folder = resolve_data_dir(platform, args.optional_text("dir"));
  fs::path copy =
      folder / ("privanto-data.unlesbar-" + sanitize_name(args.text("ts"), "jetzt") + ".json");
  copy_file_durably(folder / kDataFileName, copy);
  return path_to_text(copy);
}

}  // namespace privanto::commands
