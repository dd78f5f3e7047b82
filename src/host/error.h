// One error type for every command: the message is what the page receives as the rejection text.
#pragma once

#include <stdexcept>
#include <string>

namespace privanto {

class CommandError : public std::runtime_error {
 public:
  explicit CommandError(const std::string& message) : std::runtime_error(message) {}
};

// The system's description of errno followed by its number, e.g.
// "No such file or directory (os error 2)".
std::string os_error_message(int errnum);

[[noreturn]] void throw_os_error(int errnum);

}  // namespace privanto
