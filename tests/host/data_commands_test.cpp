#include <regex>
#include <set>

#include "test_platform.h"

namespace privanto::testing {
namespace {

using nlohmann::json;

TEST_F(HostTest, LoadOnMissingDirectoryIsNullAndCreatesIt) {
  EXPECT_EQ(ok("load_db"), nullptr);
  EXPECT_TRUE(fs::is_directory(data_dir));
}

TEST_F(HostTest, SaveThenLoadReturnsTheSameBytes) {
  std::string text = "{\n  \"firma\": \"Müller & Söhne „GmbH“ – 😀\"\n}";
  EXPECT_EQ(ok("save_db", {{"data", text}}), nullptr);
  EXPECT_EQ(ok("load_db"), text);
  EXPECT_EQ(slurp(data_dir / "privanto-data.json"), text);
  EXPECT_FALSE(fs::exists(data_dir / "privanto-data.json.tmp"));
}

TEST_F(HostTest, StaleTemporaryFileIsIgnoredAndOverwritten) {
  ok("save_db", {{"data", "alt"}});
  spit(data_dir / "privanto-data.json.tmp", "halb geschrieben");
  EXPECT_EQ(ok("load_db"), "alt");
  ok("save_db", {{"data", "neu"}});
  EXPECT_EQ(ok("load_db"), "neu");
}

TEST_F(HostTest, LoadRejectsInvalidUtf8) {
  fs::create_directories(data_dir);
  spit(data_dir / "privanto-data.json", "{\"a\": \"\xff\xfe\"}");
  Reply reply = run("load_db");
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.error, "Die Datei ist kein gültiger UTF-8-Text und kann nicht gelesen werden.");
}

TEST_F(HostTest, LoadIgnoresALeadingByteOrderMark) {
  fs::create_directories(data_dir);
  spit(data_dir / "privanto-data.json", "\xEF\xBB\xBF{\"firma\": {\"name\": \"Müller\"}}");
  EXPECT_EQ(ok("load_db"), "{\"firma\": {\"name\": \"Müller\"}}");
}

TEST_F(HostTest, FailedSaveLeavesTheDataFileAndReportsTheSystemError) {
  ok("save_db", {{"data", "alt"}});
  // A folder in the temporary file's place makes the write fail before the rename.
  fs::create_directory(data_dir / "privanto-data.json.tmp");
  Reply reply = run("save_db", {{"data", "neu"}});
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.error, "Is a directory (os error 21)");
  EXPECT_EQ(slurp(data_dir / "privanto-data.json"), "alt");
}

TEST_F(HostTest, AFullDiskLeavesTheDataFileAndNoTemporaryFile) {
  ok("save_db", {{"data", "alt"}});
  // The temporary file's name leads to /dev/full: every write fails as on a full disk.
  fs::create_symlink("/dev/full", data_dir / "privanto-data.json.tmp");
  Reply reply = run("save_db", {{"data", "neu"}});
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.error, "No space left on device (os error 28)");
  EXPECT_EQ(slurp(data_dir / "privanto-data.json"), "alt");
  EXPECT_FALSE(fs::exists(fs::symlink_status(data_dir / "privanto-data.json.tmp")));
}

TEST_F(HostTest, BlankDirMeansDefaultButPaddedPathIsTakenAsGiven) {
  fs::path default_dir = platform.documents / "Kalvera Privanto";
  for (json dir : {json(nullptr), json(""), json("   "), json("\t\n")}) {
    Reply reply = dispatch(platform, "base_path", {{"dir", dir}});
    ASSERT_TRUE(reply.ok) << reply.error;
    EXPECT_EQ(reply.value, default_dir.string());
  }
  EXPECT_EQ(dispatch(platform, "base_path", json::object()).value, default_dir.string());

  std::string padded = (temp.path() / " daten ").string();
  EXPECT_EQ(dispatch(platform, "base_path", {{"dir", padded}}).value, padded);
  EXPECT_TRUE(fs::is_directory(padded));
}

TEST_F(HostTest, DataDirectoryThatCannotBeCreatedRejects) {
  spit(temp.path() / "datei", "x");
  Reply reply = dispatch(platform, "load_db", {{"dir", (temp.path() / "datei" / "sub").string()}});
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.error, "Not a directory (os error 20)");
}

TEST_F(HostTest, LockFileLifecycle) {
  EXPECT_EQ(ok("read_lock"), nullptr);
  EXPECT_EQ(ok("clear_lock"), nullptr);  // no lock yet: still fine
  ok("write_lock", {{"data", "{\"owner\":\"Anna\"}"}});
  EXPECT_EQ(ok("read_lock"), "{\"owner\":\"Anna\"}");
  ok("write_lock", {{"data", "{}"}});
  EXPECT_EQ(ok("read_lock"), "{}");
  ok("clear_lock");
  EXPECT_FALSE(fs::exists(data_dir / "privanto-data.lock"));
}

TEST_F(HostTest, OsUserPrefersUsernameThenUserThenEmpty) {
  EXPECT_EQ(ok("os_user"), "");
  platform.environment["USER"] = "anna";
  EXPECT_EQ(ok("os_user"), "anna");
  platform.environment["USERNAME"] = "Anna Müller";
  EXPECT_EQ(ok("os_user"), "Anna Müller");
}

TEST_F(HostTest, NewUuidIsVersionFourAndUnique) {
  const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    std::string uuid = ok("new_uuid").get<std::string>();
    EXPECT_TRUE(std::regex_match(uuid, form)) << uuid;
    seen.insert(uuid);
  }
  EXPECT_EQ(seen.size(), 200u);
}

TEST_F(HostTest, KeepsAnUnreadableDataFileByteForByte) {
  fs::create_directories(data_dir);
  const std::string broken = "{\"firma\": kaputt \xff";
  spit(data_dir / "privanto-data.json", broken);
  json path = ok("db_keep_unreadable", {{"ts", "2026-12-15T08:00:00"}});
  fs::path copy = data_dir / "privanto-data.unlesbar-2026-12-15T08_00_00.json";
  EXPECT_EQ(path, copy.string());
  EXPECT_EQ(slurp(copy), broken);

  fs::remove(data_dir / "privanto-data.json");
  EXPECT_EQ(run("db_keep_unreadable", {{"ts", "x"}}).error,
            "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace privanto::testing
