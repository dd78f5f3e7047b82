#include "extension/piece_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace privanto::extension {
namespace {

namespace fs = std::filesystem;

class PieceWriterTest : public ::testing::Test {
 protected:
  fs::path file;
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "privanto-piece-XXXXXX").string();
    ::close(::mkstemp(pattern.data()));
    file = pattern;
  }
  void TearDown() override { fs::remove(file); }
  std::string slurp() const {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(PieceWriterTest, WritesEveryPieceInOrderWhileTheQueueFillsAndEmpties) {
  int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC);
  std::string expected;
  {
    PieceWriter writer(fd);
    // Pieces of every size from empty to a megabyte, far more than wait at a time; each is a
    // copy, so the caller's buffer is used again at once, as the page does.
    std::string buffer;
    for (int i = 0; i < 40; ++i) {
      buffer.assign(static_cast<std::size_t>((i * 104729) % (1 << 20)),
                    static_cast<char>('a' + i % 26));
      EXPECT_EQ(writer.add(buffer.data(), buffer.size()), "");
      expected += buffer;
    }
    EXPECT_EQ(writer.finish(), "");
    EXPECT_EQ(writer.written(), expected.size());
  }
  ::close(fd);
  EXPECT_EQ(slurp(), expected);
}

TEST_F(PieceWriterTest, AWriteErrorEndsTheSaveAndIsReportedToTheNextPieceAndAtTheEnd) {
  // A descriptor open only for reading refuses every write.
  int fd = ::open(file.c_str(), O_RDONLY);
  PieceWriter writer(fd);
  const std::string piece(1000, 'x');
  std::string seen;
  // Only a few pieces wait at a time: by the tenth, the first one's error is back.
  for (int i = 0; i < 10 && seen.empty(); ++i) seen = writer.add(piece.data(), piece.size());
  EXPECT_TRUE(seen.starts_with("Schreiben fehlgeschlagen: ")) << seen;
  EXPECT_EQ(writer.finish(), seen);
  EXPECT_EQ(writer.written(), 0u);
  ::close(fd);
  EXPECT_EQ(slurp(), "");
}

}  // namespace
}  // namespace privanto::extension
