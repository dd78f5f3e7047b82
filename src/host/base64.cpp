/*
 * Decodes Base64 by looking up each character's six-bit value in a compile-time table and
 * collecting the bits until whole bytes can be written out. Every fault found on the way throws a
 * CommandError, so a caller gets the complete bytes or nothing.
 */
#include "host/base64.h"

#include <array>
#include <cstdint>

#include "host/error.h"

namespace privanto {
namespace {

constexpr std::array<signed char, 256> make_table() {
  std::array<signed char, 256> table{};
  // Zero is the value of 'A', so characters outside the alphabet need -1 to be told apart from it.
  for (auto& entry : table) entry = -1;
  constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < alphabet.size(); ++i) {
    table[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
  }
  return table;
}

constexpr auto kTable = make_table();

[[noreturn]] void fail(const std::string& why) {
  throw CommandError("Ungültige Base64-Daten: " + why);
}

}  // namespace

std::string base64_decode(std::string_view text) {
  if (text.size() % 4 != 0) {
    fail("Länge " + std::to_string(text.size()) + " ist kein Vielfaches von 4");
  }
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=')
    padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;

  std::string out;
  out.reserve(text.size() / 4 * 3);
  // At most two closing '=' are cut off; in "====" the first one is still read and refused as an
  // unexpected character.
  std::size_t data_length = text.size() - padding;
  std::uint32_t buffer = 0;
  int bits = 0;
  for (std::size_t i = 0; i < data_length; ++i) {
    signed char value = kTable[static_cast<unsigned char>(text[i])];
    if (value < 0) {
      fail("unerwartetes Zeichen an Position " + std::to_string(i));
    }
    // The low `bits` bits are those not yet written; older ones shift out at the top of the
    // unsigned buffer. "TWE=" yields 'M' after 12 bits, 'a' after 18, and leaves two zero bits.
    buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  // Bits left over by the last group must be zero, or the text is not canonical Base64.
  if (bits > 0 && (buffer & ((1u << bits) - 1)) != 0) {
    fail("überzählige Bits vor dem Auffüllzeichen");
  }
  return out;
}

}  // namespace privanto
