// Saves and restores in this process both write "privanto-data.json.tmp": one at a time.
#pragma once

#include <mutex>

namespace privanto {

inline std::mutex& data_file_mutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace privanto
