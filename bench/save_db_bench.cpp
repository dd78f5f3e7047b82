// Times save_db for data files of 1, 10 and 100 MB against the same durable replacement with
// plain POSIX calls (write, fsync, rename, fsync of the folder), and prints the medians and
// their ratio. With "--raw MB [RUNS]" it prints only the median of that POSIX sequence for MB
// megabytes: the reference for the saves through the window.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/dispatch.h"
#include "host/posix_platform.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Writes `bytes` to `temporary`, flushes it, renames it over `target` and flushes the folder.
double raw_replace(const fs::path& temporary, const fs::path& target, const std::string& bytes) {
  auto start = Clock::now();
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n <= 0) break;
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  ::fsync(fd);
  ::close(fd);
  ::rename(temporary.c_str(), target.c_str());
  int folder = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ::fsync(folder);
  ::close(folder);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int raw_only(std::size_t megabytes, int runs, const fs::path& folder) {
  std::string bytes(megabytes << 20, 'x');
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    times.push_back(raw_replace(folder / "raw.tmp", folder / "raw.json", bytes));
  }
  std::printf("%.2f\n", median(times));
  fs::remove_all(folder);
  return 0;
}

int main(int argc, char** argv) {
  fs::path folder = fs::temp_directory_path() / "privanto-bench-save";
  fs::create_directories(folder);
  if (argc > 2 && std::string(argv[1]) == "--raw") {
    return raw_only(std::strtoul(argv[2], nullptr, 10),
                    argc > 3 ? std::max(1, std::atoi(argv[3])) : 5, folder);
  }
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  privanto::PosixPlatform platform;
  // The folder is named first, as the page does at its start.
  platform.data_folder().set(folder.string());

  std::printf("%8s %14s %14s %8s\n", "Größe", "save_db ms", "POSIX ms", "Faktor");
  for (std::size_t megabytes : {1, 10, 100}) {
    nlohmann::json args = {{"dir", folder.string()}, {"data", std::string(megabytes << 20, 'x')}};
    const std::string& bytes = args["data"].get_ref<const std::string&>();
    std::vector<double> saves, raws;
    for (int i = 0; i < runs; ++i) {
      auto start = Clock::now();
      auto reply = privanto::dispatch(platform, "save_db", args);
      saves.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      if (!reply.ok) {
        std::fprintf(stderr, "save_db: %s\n", reply.error.c_str());
        return 1;
      }
      raws.push_back(raw_replace(folder / "raw.tmp", folder / "raw.json", bytes));
    }
    double save = median(saves), raw = median(raws);
    std::printf("%6zuMB %14.2f %14.2f %8.2f\n", megabytes, save, raw, save / raw);
  }
  fs::remove_all(folder);
  return 0;
}
