#include "host/error.h"

#include <cstring>

namespace privanto {

std::string os_error_message(int errnum) {
  char buffer[256];
  // GNU strerror_r may return a static string instead of filling the buffer.
  const char* text = strerror_r(errnum, buffer, sizeof buffer);
  return std::string(text) + " (os error " + std::to_string(errnum) + ")";
}

void throw_os_error(int errnum) {
  throw CommandError(os_error_message(errnum));
}

}  // namespace privanto
