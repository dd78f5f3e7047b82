/*
 * Reduces a supplied name to one cleaned path component; `fallback` is returned as given, without
 * that cleaning.
 */
#include "host/names.h"

#include "host/text.h"

namespace privanto {

std::string sanitize_name(std::string_view name, std::string_view fallback) {
  std::size_t last_separator = name.find_last_of("/\\");
  if (last_separator != std::string_view::npos) name.remove_prefix(last_separator + 1);
  name = trim_white_space(name);

  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    // Where char is signed, the bytes of an umlaut would be negative without this cast and count
    // as control characters.
    auto byte = static_cast<unsigned char>(c);
    bool forbidden = byte < 32 || c == '"' || c == '*' || c == '/' || c == ':' || c == '<' ||
                     c == '>' || c == '?' || c == '\\' || c == '|';
    out += forbidden ? '_' : c;
  }

  // "dir/a:b?. " ends as "a_b_", while ".." has nothing left and gives the fallback.
  std::size_t first = out.find_first_not_of(". ");
  if (first == std::string::npos) return std::string(fallback);
  std::size_t last = out.find_last_not_of(". ");
  return out.substr(first, last - first + 1);
}

}  // namespace privanto
