// The command table's commands. Each takes its checked arguments and returns its result
// (null, a string or a boolean) or throws CommandError with the text the page receives.
#pragma once

#include <nlohmann/json.hpp>

#include "host/args.h"
#include "host/platform.h"

namespace privanto::commands {

using nlohmann::json;

// The data file, the lock file and the two small services.
json base_path(Platform& platform, const Args& args);
// The page's chosen data folder ({dir}, blank for the default), once at its start; removes
// temporary files that killed saves left there. Returns the folder's path.
json data_dir_set(Platform& platform, const Args& args);
json load_db(Platform& platform, const Args& args);
json save_db(Platform& platform, const Args& args);
json read_lock(Platform& platform, const Args& args);
json write_lock(Platform& platform, const Args& args);
json clear_lock(Platform& platform, const Args& args);
json os_user(Platform& platform, const Args& args);
json new_uuid(Platform& platform, const Args& args);
// This process as "host/pid/start" for the lock file, and whether such a process on this
// machine has ended ({id} → boolean; another machine's is never taken as ended).
json instance_id(Platform& platform, const Args& args);
json instance_gone(Platform& platform, const Args& args);
// Keeps a byte-for-byte copy of a data file the page cannot read, before anything replaces it.
json db_keep_unreadable(Platform& platform, const Args& args);

// Backups.
json db_backup(Platform& platform, const Args& args);
json take_backup(Platform& platform, const Args& args);
json db_list_backups(Platform& platform, const Args& args);
json db_restore(Platform& platform, const Args& args);

// Exports and opening files.
json write_export(Platform& platform, const Args& args);
json save_file(Platform& platform, const Args& args);
json open_path(Platform& platform, const Args& args);
json open_sibling(Platform& platform, const Args& args);

// Keyring entries of the application: {name} → text or null; {name, value}; {name}.
json secret_get(Platform& platform, const Args& args);
json secret_set(Platform& platform, const Args& args);
json secret_delete(Platform& platform, const Args& args);

// A desktop notification {titel, text}, both plain text, shortened to these many characters.
inline constexpr std::size_t kNotificationTitleLimit = 80;
inline constexpr std::size_t kNotificationBodyLimit = 300;
json benachrichtigen(Platform& platform, const Args& args);

}  // namespace privanto::commands
