/*
 * Checks UTF-8, cuts byte order marks and white space, and turns paths into text. Validation and
 * path conversion share one strict sequence decoder, so they agree on what counts as valid. The
 * functions that return a string_view copy nothing: the result points into the caller's text and
 * must not outlive it.
 */
#include "host/text.h"

#include <cstdint>
#include <cstring>

namespace privanto {
namespace {

// Length of the valid UTF-8 sequence starting at `i`, or 0 when it is not valid.
std::size_t utf8_sequence_length(std::string_view s, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
  std::uint8_t lead = byte(i);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint32_t min = 0;
  std::uint32_t code = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, min = 0x80, code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, min = 0x800, code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, min = 0x10000, code = lead & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid; this also keeps the loop below within
  // bounds.
  if (i + length > s.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC gives 0x2, 0x82, then 0x20AC.
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // Rejects overlong forms (C0 80 decodes to 0, below the two-byte minimum 0x80), values past
  // Unicode's end, and surrogates.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    // Plain ASCII, almost all of a data file, is passed over sixteen bytes at a time.
    if (bytes.size() - i >= 16) {
      std::uint64_t words[2];
      // memcpy allows reading from an unaligned position.
      std::memcpy(words, bytes.data() + i, sizeof words);
      // A byte outside ASCII has its top bit set, so one mask over both words finds it in either,
      // whatever the byte order.
      if (((words[0] | words[1]) & 0x8080808080808080u) == 0) {
        i += 16;
        continue;
      }
    }
    if (static_cast<std::uint8_t>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = utf8_sequence_length(bytes, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

// Looks back for the last lead byte and compares its length with the bytes present: a text ending
// in E2 82 gives 2, one ending in E2 82 AC gives 0. It doesn't validate the text.
std::size_t incomplete_utf8_tail(std::string_view bytes) {
  for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    auto byte = static_cast<std::uint8_t>(bytes[bytes.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    std::size_t length = (byte & 0xE0) == 0xC0   ? 2
                         : (byte & 0xF0) == 0xE0 ? 3
                         : (byte & 0xF8) == 0xF0 ? 4
                                                 : 1;
    return length > back ? back : 0;
  }
  return 0;
}

std::string_view without_bom(std::string_view text) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
  return text;
}

std::string path_to_text(const std::filesystem::path& path) {
  const std::string& raw = path.native();
  std::string out;
  out.reserve(raw.size());
  std::size_t i = 0;
  while (i < raw.size()) {
    std::size_t length = utf8_sequence_length(raw, i);
    if (length == 0) {
      // Each invalid byte gets its own U+FFFD, so the result may no longer name the same file.
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(raw, i, length);
      i += length;
    }
  }
  return out;
}

namespace {

// Code points of Unicode's White_Space property, as UTF-8.
constexpr std::string_view kWideSpaces[] = {
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81",
    "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
    "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
    "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};

// Length of the white-space character at the front of `s`, or 0.
std::size_t space_at_front(std::string_view s) {
  if (s.empty()) return 0;
  char c = s.front();
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  for (auto space : kWideSpaces) {
    if (s.substr(0, space.size()) == space) return space.size();
  }
  return 0;
}

std::size_t space_at_back(std::string_view s) {
  if (s.empty()) return 0;
  char c = s.back();
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  for (auto space : kWideSpaces) {
    // The size check comes first because the subtraction would wrap around on a shorter text.
    if (s.size() >= space.size() && s.substr(s.size() - space.size()) == space) {
      return space.size();
    }
  }
  return 0;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  while (std::size_t n = space_at_front(text)) text.remove_prefix(n);
  while (std::size_t n = space_at_back(text)) text.remove_suffix(n);
  return text;
}

// Trimming leaves nothing exactly when there was only white space.
bool is_blank(std::string_view text) {
  return trim_white_space(text).empty();
}

}  // namespace privanto
