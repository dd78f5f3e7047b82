/*
 * Runs sanitize_name over a table of raw names, each with the fallback to use when nothing of the
 * name is left.
 */
#include <gtest/gtest.h>

#include "host/names.h"

namespace privanto {
namespace {

struct NameCase {
  const char* input;
  const char* fallback;
  const char* expected;
};

TEST(SanitizeName, FollowsEachRuleInOrder) {
  // "ordner/" has nothing after its last slash and "..." is trimmed away entirely, so both give
  // the fallback. The name between wide spaces is written as separate literals because a hex
  // escape would swallow the B and e of "Bericht" as further digits.
  const NameCase cases[] = {
      {"bericht.docx", "export.bin", "bericht.docx"},
      {"../privanto-data.json", "", "privanto-data.json"},
      {"a\\b\\c.pdf", "x", "c.pdf"},
      {"ordner/", "exports", "exports"},
      {"  Bericht  ", "x", "Bericht"},
      {"a:b?c*d\"e<f>g|h", "x", "a_b_c_d_e_f_g_h"},
      {"tab\there\x01", "x", "tab_here_"},
      {"...", "export.bin", "export.bin"},
      {". .name. .", "x", "name"},
      {"Müller & Söhne – Übersicht.docx", "x", "Müller & Söhne – Übersicht.docx"},
      {"", "unbekannt", "unbekannt"},
      {"   ", "jetzt", "jetzt"},
      {"\xC2\xA0"
       "Bericht"
       "\xE3\x80\x80",
       "x", "Bericht"},
      {"2026-12-15", "unbekannt", "2026-12-15"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sanitize_name(c.input, c.fallback), c.expected) << "input: " << c.input;
  }
}

}  // namespace
}  // namespace privanto
