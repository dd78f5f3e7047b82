#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "host/fsutil.h"
#include "host/text.h"
#include "test_platform.h"

namespace privanto::testing {
namespace {

// The check reads a file a megabyte at a time and passes over ASCII sixteen bytes at a time:
// a fault must be found wherever it stands, and a character cut by a piece's end is whole.
TEST(Utf8CheckTest, FindsEveryFaultWhereverItStands) {
  constexpr std::size_t kPiece = 1 << 20;
  const std::string ascii(40, 'a');
  struct Case {
    const char* what;
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"empty", "", true},
      {"umlaut, dash and emoji", ascii + "Müller – 😀" + ascii, true},
      {"a stray byte inside a run of sixteen", std::string(15, 'a') + "\xff" + ascii, false},
      {"a stray byte after runs of sixteen", ascii.substr(0, 32) + "\x80" + ascii, false},
      {"an overlong slash", ascii + "\xC0\xAF" + ascii, false},
      {"a surrogate half", ascii + "\xED\xA0\x80" + ascii, false},
      {"beyond U+10FFFF", ascii + "\xF4\x90\x80\x80", false},
      {"cut off at the end", ascii + "\xE2\x82", false},
      {"umlaut across two pieces", std::string(kPiece - 1, 'a') + "ä" + ascii, true},
      {"emoji across two pieces", std::string(kPiece - 2, 'a') + "😀" + ascii, true},
      {"a lead byte before the piece's end, ASCII after it", std::string(kPiece - 1, 'a') + "\xC3(",
       false},
      {"a stray byte in the second piece", std::string(kPiece + 20, 'a') + "\xff", false},
  };
  TempDir dir;
  for (const auto& c : cases) {
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.what;
    int fd = ::open((dir.path() / "f").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    ASSERT_EQ(::write(fd, c.bytes.data(), c.bytes.size()), static_cast<ssize_t>(c.bytes.size()));
    EXPECT_EQ(holds_utf8(fd, c.bytes.size()), c.valid) << c.what << " (from a file)";
    ::close(fd);
  }
}

}  // namespace
}  // namespace privanto::testing
