// Loading without a copy through the bridge: the host opens the data file, checks it is UTF-8
// and lends the web process only that read descriptor; the page's extension reads the text
// itself. The counterpart of LentSave.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/platform.h"

namespace privanto {

struct LentRead {
  int fd;              // the caller's to close (or to lend)
  std::uint64_t skip;  // bytes of a byte order mark before the text
};

// Opens the data file of `dir` (resolved as for every command) for reading. Returns nothing
// when there is no data file; throws CommandError when it cannot be opened or is not UTF-8,
// with the texts load_db gives.
std::optional<LentRead> lend_data_file(Platform& platform, const std::optional<std::string>& dir);

}  // namespace privanto
