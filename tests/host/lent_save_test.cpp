/*
 * Drives a LentSave through its life: open gives a descriptor on a temporary file, the page's
 * writes go through a duplicate of it, and then commit puts the text in the data file's place or
 * abort drops it. commit is told how many bytes to expect, which lets it notice a text that
 * arrived only in part. After a refusal the earlier data file must be unchanged and the object
 * ready for another open.
 */
#include "host/lent_save.h"

#include "host/error.h"

#include <unistd.h>

#include "test_platform.h"

namespace privanto::testing {
namespace {

class LentSaveTest : public HostTest {
 protected:
  LentSave save;
  std::optional<std::string> dir() const { return data_dir.string(); }

  // Writes as the web process does: through its own copy of the lent descriptor.
  void write_as_page(int fd, const std::string& text) {
    // A duplicate shares the file position with the original, so a second call appends after the
    // first, and closing the copy leaves the lent descriptor open for commit.
    int lent = ::dup(fd);
    ASSERT_EQ(::write(lent, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(lent);
  }
  fs::path temporary() const { return save.temporary(); }
};

TEST_F(LentSaveTest, ReplacesTheDataFileWithWhatThePageWrote) {
  ok("save_db", {{"data", "{\"alt\": 1}"}});
  std::string text = "{\n  \"firma\": \"Müller – 😀\"\n}";
  int fd = save.open(platform, dir());
  // The first ten bytes end just after the word firma, inside the JSON string, so neither write is
  // a complete text by itself.
  write_as_page(fd, text.substr(0, 10));
  write_as_page(fd, text.substr(10));
  save.commit(text.size());
  EXPECT_FALSE(save.is_open());
  EXPECT_EQ(slurp(data_dir / "privanto-data.json"), text);
  EXPECT_FALSE(fs::exists(temporary()));
}

TEST_F(LentSaveTest, RefusesWhatDidNotArriveWholeAndLeavesTheDataFile) {
  ok("save_db", {{"data", "{\"alt\": 1}"}});
  struct Case {
    std::string written;
    std::uint64_t expected;
    const char* error;
  };
  // The first text has 5 bytes where 9 are announced, so the length gives it away. The second has
  // exactly the 10 announced, so only the byte FF, which UTF-8 never contains, can have it
  // refused.
  const Case cases[] = {
      {"{\"a\":", 9, "Die Daten kamen unvollständig an (5 von 9 Bytes); nichts wurde verändert."},
      {"{\"a\": \"\xff\"}", 10, "Die Daten sind kein gültiger UTF-8-Text; nichts wurde verändert."},
  };
  for (const auto& c : cases) {
    // The second round opens the same object again, which works only if the failed commit before
    // it has ended that save.
    int fd = save.open(platform, dir());
    write_as_page(fd, c.written);
    try {
      save.commit(c.expected);
      ADD_FAILURE() << "accepted " << c.written;
    } catch (const CommandError& error) {
      EXPECT_STREQ(error.what(), c.error);
    }
    EXPECT_FALSE(save.is_open());
    EXPECT_EQ(temporaries(data_dir), std::vector<std::string>{})
        << "no temporary file after a failure";
    EXPECT_EQ(slurp(data_dir / "privanto-data.json"), "{\"alt\": 1}");
  }
}

TEST_F(LentSaveTest, OneSaveAtATimeAndAbortRemovesTheTemporaryFile) {
  int fd = save.open(platform, dir());
  write_as_page(fd, "{}");
  // The refused open must not disturb the save in progress, whose temporary file is checked next.
  EXPECT_THROW(save.open(platform, dir()), CommandError);
  EXPECT_TRUE(fs::exists(temporary()));
  save.abort();
  EXPECT_FALSE(fs::exists(temporary()));
  EXPECT_FALSE(fs::exists(data_dir / "privanto-data.json"));
  // Once the first is over, the next may begin.
  save.open(platform, dir());
  // Nothing was written and nothing is expected, so the lengths agree and an empty data file is a
  // valid result.
  save.commit(0);
  EXPECT_EQ(slurp(data_dir / "privanto-data.json"), "");
}

}  // namespace
}  // namespace privanto::testing
