/*
 * Checks that lend_data_file hands out a descriptor on the data file together with the number of
 * leading bytes to skip. The tests put a file in place with spit or save_db, lend it, and read it
 * back through read_lent, which also closes the descriptor. They also cover an absent file, a save
 * that lands between lending and reading, and content that must be refused.
 */
#include "host/lent_read.h"

#include <unistd.h>

#include "host/error.h"
#include "host/text.h"
#include "test_platform.h"

namespace privanto::testing {
namespace {

class LentReadTest : public HostTest {
 protected:
  std::optional<std::string> dir() const { return data_dir.string(); }
  void SetUp() override {
    HostTest::SetUp();
    // HostTest only works out the path, and spit opens a stream that creates no parent folders, so
    // the folder has to exist first.
    fs::create_directories(data_dir);
  }

  // Reads as the web process does: the whole file through the lent descriptor.
  static std::string read_lent(const LentRead& lent) {
    std::string text;
    char buffer[4096];
    off_t offset = static_cast<off_t>(lent.skip);
    // pread takes its offset as an argument, so the descriptor's own position does not matter. The
    // loop ends at 0 (end of file) and at -1 (error), which would show as a text cut short.
    for (ssize_t n; (n = ::pread(lent.fd, buffer, sizeof buffer, offset)) > 0; offset += n) {
      text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(lent.fd);
    return text;
  }
};

TEST_F(LentReadTest, LendsTheTextWithoutItsByteOrderMark) {
  const std::string text = "{\"firma\": \"Müller – 😀\"}";
  // The plain text must give a skip of 0 and the marked one a skip of 3, with the same text read
  // in both rounds.
  for (const std::string& prefix : {std::string(), std::string("\xEF\xBB\xBF")}) {
    spit(data_dir / "privanto-data.json", prefix + text);
    auto lent = lend_data_file(platform, dir());
    ASSERT_TRUE(lent.has_value());
    EXPECT_EQ(lent->skip, prefix.size());
    EXPECT_EQ(read_lent(*lent), text);
  }
}

TEST_F(LentReadTest, NoDataFileIsNothingAndTheFileIsKeptWhileReplaced) {
  EXPECT_FALSE(lend_data_file(platform, dir()).has_value());
  ok("save_db", {{"data", "{\"alt\": 1}"}});
  auto lent = lend_data_file(platform, dir());
  ASSERT_TRUE(lent.has_value());
  // A save that lands meanwhile does not change what the page is reading.
  ok("save_db", {{"data", "{\"neu\": 2}"}});
  // An open descriptor stays with its file even when the name leads to a new one, so this holds
  // only if saving replaces the file instead of rewriting it in place.
  EXPECT_EQ(read_lent(*lent), "{\"alt\": 1}");
}

TEST_F(LentReadTest, RefusesWhatLoadDbRefuses) {
  spit(data_dir / "privanto-data.json", "{\"a\": \"\xff\"}");
  try {
    lend_data_file(platform, dir());
    ADD_FAILURE() << "lent a file that is not UTF-8";
  } catch (const CommandError& error) {
    EXPECT_STREQ(error.what(), kNotUtf8Message);
  }
  fs::remove(data_dir / "privanto-data.json");
  // A directory under the data file's name is not the same as no file: it must raise an error, not
  // come back as an empty optional.
  fs::create_directory(data_dir / "privanto-data.json");
  EXPECT_THROW(lend_data_file(platform, dir()), CommandError);
}

}  // namespace
}  // namespace privanto::testing
