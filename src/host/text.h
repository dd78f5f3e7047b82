// Text helpers shared by the commands.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace privanto {

bool is_valid_utf8(std::string_view bytes);

// The path as UTF-8 text; bytes that are not valid UTF-8 become U+FFFD.
std::string path_to_text(const std::filesystem::path& path);

// `text` without leading and trailing white space (Unicode's White_Space characters).
std::string_view trim_white_space(std::string_view text);

// True when the text is empty or consists of white space only.
bool is_blank(std::string_view text);

}  // namespace privanto
