/*
 * Holds the page's folder choice for one page load, under a mutex. The first accepted choice stays
 * fixed until a new page load clears it, and commands compare their folder with it.
 */
#include "host/data_folder.h"

#include "host/error.h"
#include "host/text.h"

namespace privanto {
namespace {

std::optional<std::string> chosen_or_default(const std::optional<std::string>& dir) {
  if (!dir || is_blank(*dir)) return std::nullopt;
  return dir;
}

}  // namespace

void DataFolderChoice::set(const std::optional<std::string>& dir) {
  auto wanted = chosen_or_default(dir);
  if (wanted && !std::filesystem::path(*wanted).is_absolute()) {
    throw CommandError("Der Datenordner „" + *wanted +
                       "“ ist kein vollständiger Pfad; bitte den Ordner in den Einstellungen "
                       "neu wählen.");
  }
  std::lock_guard guard(mutex_);
  // The separate flag is needed because choosing the default also leaves `chosen_` empty.
  // Repeating the same choice passes.
  if (set_this_load_ && wanted != chosen_) {
    throw CommandError(
        "Der Datenordner wird beim Start festgelegt; ein anderer Ordner gilt erst nach dem "
        "Neuladen.");
  }
  chosen_ = std::move(wanted);
  set_this_load_ = true;
}

void DataFolderChoice::page_loaded() {
  std::lock_guard guard(mutex_);
  chosen_.reset();
  set_this_load_ = false;
}

bool DataFolderChoice::is_chosen(const std::string& dir) const {
  std::lock_guard guard(mutex_);
  // An empty optional equals no string, so the answer is false while the default folder applies.
  return chosen_ == dir;
}

}  // namespace privanto
