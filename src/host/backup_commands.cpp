#include <algorithm>
#include <mutex>
#include <vector>

#include "host/commands.h"
#include "host/datadir.h"
#include "host/error.h"
#include "host/fsutil.h"
#include "host/json_text.h"
#include "host/names.h"
#include "host/save_lock.h"
#include "host/text.h"

namespace privanto::commands {
namespace {

constexpr std::string_view kDailyPrefix = "privanto-backup-";
constexpr std::string_view kSafetyPrefix = "privanto-prerestore-";
constexpr std::string_view kSuffix = ".json";
constexpr std::size_t kKeepDaily = 14;
constexpr std::size_t kKeepSafety = 10;

bool has_form(std::string_view name, std::string_view prefix) {
  return name.size() >= prefix.size() + kSuffix.size() && name.starts_with(prefix) &&
         name.ends_with(kSuffix);
}

std::string between_prefix_and_suffix(std::string_view name, std::string_view prefix) {
  return std::string(name.substr(prefix.size(), name.size() - prefix.size() - kSuffix.size()));
}

fs::path backup_folder(const fs::path& data_dir) {
  return data_subfolder(data_dir, "backups");
}

struct Entry {
  std::string name;
  fs::path path;
};

// The folder's files whose names have the form prefix…".json", ascending by name. A folder
// that cannot be listed yields nothing.
std::vector<Entry> list_matching(const fs::path& folder, std::string_view prefix) {
  std::vector<Entry> entries;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    // Only plain files: a link planted under a backup's name is neither listed nor restored.
    std::error_code type_ec;
    if (!it->is_regular_file(type_ec) || it->is_symlink(type_ec)) continue;
    std::string name = it->path().filename().string();
    if (has_form(name, prefix)) entries.push_back({name, it->path()});
  }
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return entries;
}

// Deletes the oldest files beyond `keep`; failed deletions are ignored and retried next time.
std::vector<std::string> prune(const fs::path& folder, std::string_view prefix, std::size_t keep) {
  std::vector<std::string> deleted;
  auto entries = list_matching(folder, prefix);
  for (std::size_t i = 0; i + keep < entries.size(); ++i) {
    remove_file(entries[i].path);
    deleted.push_back(entries[i].name);
  }
  return deleted;
}

}  // namespace

json db_backup(Platform& platform, const Args& args) {
  fs::path data_dir = resolve_data_dir(platform, args.optional_text("dir"));
  fs::path data_file = data_file_of(data_dir);
  if (!has_metadata(data_file)) return json_text(json{{"created", false}, {"reason", "no-data"}});

  std::string day = sanitize_name(args.text("today"), "unbekannt");
  fs::path folder = backup_folder(data_dir);
  std::string file = std::string(kDailyPrefix) + day + std::string(kSuffix);
  bool created = false;
  if (!has_metadata(folder / file)) {
    copy_file_durably(data_file, folder / file);
    created = true;
  }
  auto deleted = prune(folder, kDailyPrefix, kKeepDaily);
  return json_text(json{{"created", created}, {"file", file}, {"deleted", deleted}});
}

json take_backup(Platform& platform, const Args& args) {
  // A copy of the file as it stands before a change the user may want to undo as a whole (an
  // import), kept among the safety copies that a restore also makes and lists.
  fs::path data_dir = resolve_data_dir(platform, args.optional_text("dir"));
  fs::path data_file = data_file_of(data_dir);
  std::lock_guard guard(data_file_mutex());
  if (!has_metadata(data_file)) return json_text(json{{"created", false}, {"reason", "no-data"}});
  std::string file =
      std::string(kSafetyPrefix) + sanitize_name(args.text("ts"), "jetzt") + std::string(kSuffix);
  fs::path folder = backup_folder(data_dir);
  copy_file_durably(data_file, folder / file);
  prune(folder, kSafetyPrefix, kKeepSafety);
  return json_text(json{{"created", true}, {"file", file}});
}

json db_list_backups(Platform& platform, const Args& args) {
  fs::path folder = backup_folder(resolve_data_dir(platform, args.optional_text("dir")));
  auto describe = [](const Entry& entry, std::string_view prefix, const char* part_key) {
    std::error_code ec;
    auto size = fs::file_size(entry.path, ec);
    return json{{"name", entry.name},
                {part_key, between_prefix_and_suffix(entry.name, prefix)},
                {"size", ec ? 0 : size}};
  };
  json daily = json::array();
  for (const auto& entry : list_matching(folder, kDailyPrefix)) {
    daily.push_back(describe(entry, kDailyPrefix, "date"));
  }
  json prerestore = json::array();
  for (const auto& entry : list_matching(folder, kSafetyPrefix)) {
    prerestore.push_back(describe(entry, kSafetyPrefix, "ts"));
  }
  return json_text(json{{"daily", daily}, {"prerestore", prerestore}});
}

namespace {

// A backup may replace the data file only when the page could load it: UTF-8 text holding
// one JSON object (a byte order mark in front is fine, load_db ignores it).
void check_restorable(std::string_view backup) {
  if (!is_valid_utf8(backup)) {
    throw CommandError("Die Sicherung ist kein gültiger UTF-8-Text; nichts wurde verändert.");
  }
  std::string_view text = without_bom(backup);
  std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos || text[first] != '{' || !json::accept(text)) {
    throw CommandError(
        "Die Sicherung enthält keine lesbaren Daten (kein JSON-Objekt); nichts wurde verändert.");
  }
}

}  // namespace

json db_restore(Platform& platform, const Args& args) {
  fs::path data_dir = resolve_data_dir(platform, args.optional_text("dir"));
  fs::path folder = backup_folder(data_dir);

  std::string name = sanitize_name(args.text("name"), "");
  if (!has_form(name, kDailyPrefix) && !has_form(name, kSafetyPrefix)) {
    throw CommandError("Ungueltiger Backup-Name");
  }
  fs::path chosen = folder / name;
  if (!has_metadata(chosen)) throw CommandError("Backup nicht gefunden");

  // Read and check the backup before touching anything, so that restoring a safety copy that
  // the pruning below removes still works, and a broken backup never replaces the data file.
  std::string restored = read_file(chosen);
  check_restorable(restored);

  fs::path data_file = data_file_of(data_dir);
  std::lock_guard guard(data_file_mutex());
  std::string safety_name;
  if (has_metadata(data_file)) {
    std::string target =
        std::string(kSafetyPrefix) + sanitize_name(args.text("ts"), "jetzt") + std::string(kSuffix);
    try {
      copy_file_durably(data_file, folder / target);
    } catch (const CommandError& error) {
      // The confirmation promised that the current state is kept: without its copy, no restore.
      throw CommandError(std::string("Der aktuelle Stand konnte nicht gesichert werden (") +
                         error.what() + "); die Wiederherstellung wurde abgebrochen.");
    }
    safety_name = target;
    prune(folder, kSafetyPrefix, kKeepSafety);
  }

  replace_file_durably(data_file, restored);
  return json_text(json{{"prerestore", safety_name}, {"content", restored}});
}

}  // namespace privanto::commands
