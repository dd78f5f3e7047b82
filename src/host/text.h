// Text helpers shared by the commands.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace privanto {

bool is_valid_utf8(std::string_view bytes);

// How many bytes at the end of `bytes` are the start of a UTF-8 sequence that goes on past it
// (0 to 3), so that a text read in pieces is checked without splitting a character.
std::size_t incomplete_utf8_tail(std::string_view bytes);

// The rejection text for a file that is not UTF-8 text.
inline constexpr const char* kNotUtf8Message =
    "Die Datei ist kein gültiger UTF-8-Text und kann nicht gelesen werden.";

// `text` without a leading UTF-8 byte order mark, which some Windows editors write.
std::string_view without_bom(std::string_view text);

// The path as UTF-8 text; bytes that are not valid UTF-8 become U+FFFD.
std::string path_to_text(const std::filesystem::path& path);

// `text` without leading and trailing white space (Unicode's White_Space characters).
std::string_view trim_white_space(std::string_view text);

// True when the text is empty or consists of white space only.
bool is_blank(std::string_view text);

}  // namespace privanto
