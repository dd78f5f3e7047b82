// Standard Base64 (RFC 4648 alphabet, with padding).
#pragma once

#include <string>
#include <string_view>

namespace privanto {

// The decoded bytes; throws CommandError describing the first fault.
std::string base64_decode(std::string_view text);

}  // namespace privanto
