// Saves and restores in this process replace the data file one at a time, so that a restore's
// safety copy is always of the file it then replaces.
#pragma once

#include <mutex>

namespace privanto {

inline std::mutex& data_file_mutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace privanto
