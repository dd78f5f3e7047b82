// Which data folder the page may name in a command's `dir`: the default one, or the folder the
// user chose, which the page tells the host once when it starts. Any other folder is refused,
// so that a command can never be steered to write somewhere else.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace privanto {

class DataFolderChoice {
 public:
  // The page's stored choice (blank: the default folder). Taken once per page load; a later
  // call must name the same folder. An absolute path only. Throws CommandError.
  void set(const std::optional<std::string>& dir);

  // A new page starts: it names its folder afresh.
  void page_loaded();

  // Whether `dir` is the folder the page chose.
  bool is_chosen(const std::string& dir) const;

 private:
  mutable std::mutex mutex_;
  std::optional<std::string> chosen_;
  bool set_this_load_ = false;
};

}  // namespace privanto
