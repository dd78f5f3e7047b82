// One error type for every command: the message is what the page receives as the rejection text.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace privanto {

class CommandError : public std::runtime_error {
 public:
  explicit CommandError(const std::string& message) : std::runtime_error(message) {}
};

// A system error as the user reads it, naming the file where one is known: German for the
// common causes ("Kein Speicherplatz auf dem Gerät: /home/anna/exports/TOM-Bericht.docx"), the
// system's own text with its number for the rest ("No such device (os error 19)").
std::string os_error_message(int errnum, const std::filesystem::path& path = {});

[[noreturn]] void throw_os_error(int errnum, const std::filesystem::path& path = {});

}  // namespace privanto
