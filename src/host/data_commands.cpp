#include <chrono>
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

const std::string kUnreadablePrefix = "privanto-data.unlesbar-";

// The lock's staleness: a temporary file older than that belongs to no save still running.
constexpr std::chrono::seconds kStaleTemporaryAge{120};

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

json data_dir_set(Platform& platform, const Args& args) {
  auto dir = args.optional_text("dir");
  platform.data_folder().set(dir);
  fs::path folder = resolve_data_dir(platform, dir);
  // What a save or restore that was killed left behind; younger ones may be another
  // workstation's save in progress.
  remove_stale_temporaries(folder, kStaleTemporaryAge);
  for (const char* sub : {"backups", "exports"}) {
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(folder / sub, ec))) {
      remove_stale_temporaries(folder / sub, kStaleTemporaryAge);
    }
  }
  return path_to_text(folder);
}

json load_db(Platform& platform, const Args& args) {
  return read_text_or_null(data_file_of(resolve_data_dir(platform, args.optional_text("dir"))));
}

json save_db(Platform& platform, const Args& args) {
  fs::path file = data_file_of(resolve_data_dir(platform, args.optional_text("dir")));
  std::lock_guard guard(data_file_mutex());
  replace_file_durably(file, args.text("data"));
  return nullptr;
}

json read_lock(Platform& platform, const Args& args) {
  return read_text_or_null(resolve_data_dir(platform, args.optional_text("dir")) / kLockFileName);
}

json write_lock(Platform& platform, const Args& args) {
  fs::path folder = resolve_data_dir(platform, args.optional_text("dir"));
  write_file_in_place(folder / kLockFileName, args.text("data"));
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
  std::string content = read_file(data_file_of(folder));
  // A file that stays unreadable is kept once, not again at every start.
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    std::error_code entry_ec;
    if (!name.starts_with(kUnreadablePrefix) || !name.ends_with(".json") ||
        it->is_symlink(entry_ec) || it->file_size(entry_ec) != content.size() || entry_ec) {
      continue;
    }
    try {
      if (read_file(it->path()) == content) return path_to_text(it->path());
    } catch (const CommandError&) {
      // An unreadable copy is no copy: make a new one.
    }
  }
  fs::path copy = folder / (kUnreadablePrefix + sanitize_name(args.text("ts"), "jetzt") + ".json");
  replace_file_durably(copy, content);
  return path_to_text(copy);
}

}  // namespace privanto::commands
