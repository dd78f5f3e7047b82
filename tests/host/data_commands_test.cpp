/*
 * Covers the commands around the data file: loading and saving, the choice of folder, the lock
 * file, the user's name, new ids and the copy of an unreadable file. Most tests call a command and
 * then look at the disk, because a right reply alone does not show that the old data survived or
 * that no temporary file stayed behind. Where the folder itself is under test, dispatch is called
 * directly with the dir in question.
 */
#include <chrono>
#include <regex>
#include <set>

#include "test_platform.h"

namespace privanto::testing {
namespace {

using nlohmann::json;

TEST_F(HostTest, LoadOnMissingDirectoryIsNullAndCreatesIt) {
  // Null tells the caller that nothing has been saved yet, which is not an error.
  EXPECT_EQ(ok("load_db"), nullptr);
  EXPECT_TRUE(fs::is_directory(data_dir));
}

TEST_F(HostTest, SaveThenLoadReturnsTheSameBytes) {
  std::string text = "{\n  \"firma\": \"Müller & Söhne „GmbH“ – 😀\"\n}";
  EXPECT_EQ(ok("save_db", {{"data", text}}), nullptr);
  EXPECT_EQ(ok("load_db"), text);
  EXPECT_EQ(slurp(data_dir / "privanto-data.json"), text);
  EXPECT_EQ(temporaries(data_dir), std::vector<std::string>{});
}

TEST_F(HostTest, TheFolderNamedAtStartLosesOnlyItsOwnOldTemporaryFiles) {
  ok("save_db", {{"data", "alt"}});
  fs::create_directories(data_dir / "exports");
  auto age = [](const fs::path& file, std::chrono::minutes minutes) {
    fs::last_write_time(file, fs::file_time_type::clock::now() - minutes);
  };
  const char* old_own[] = {".privanto-abc123.tmp", "exports/.privanto-Zz9yX8.tmp"};
  // The host's own temporary names are .privanto-, six characters and .tmp. The first name here
  // fits and is spared for its age; the other two do not fit and are spared although they are old.
  const char* kept[] = {".privanto-jung12.tmp", "fremd.tmp", ".privanto-zu-lang.tmp"};
  for (const char* name : old_own) spit(data_dir / name, "halb geschrieben");
  for (const char* name : kept) spit(data_dir / name, "x");
  // The ages are set after all files are written, since writing would set the time to now again.
  for (const char* name : old_own) age(data_dir / name, std::chrono::minutes(10));
  age(data_dir / "fremd.tmp", std::chrono::minutes(10));
  age(data_dir / ".privanto-zu-lang.tmp", std::chrono::minutes(10));
  // Another workstation's save of a moment ago may still be running: it stays.
  age(data_dir / ".privanto-jung12.tmp", std::chrono::minutes(1));

  platform.data_folder().page_loaded();
  EXPECT_EQ(ok("data_dir_set"), data_dir.string());
  for (const char* name : old_own) EXPECT_FALSE(fs::exists(data_dir / name)) << name;
  for (const char* name : kept) EXPECT_TRUE(fs::exists(data_dir / name)) << name;
  EXPECT_EQ(ok("load_db"), "alt");
}

TEST_F(HostTest, LoadRejectsInvalidUtf8) {
  fs::create_directories(data_dir);
  // The bytes FF and FE occur nowhere in valid UTF-8. The load must fail rather than hand over
  // altered text, which a later save would make permanent.
  spit(data_dir / "privanto-data.json", "{\"a\": \"\xff\xfe\"}");
  Reply reply = run("load_db");
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.error, "Die Datei ist kein gültiger UTF-8-Text und kann nicht gelesen werden.");
}

TEST_F(HostTest, LoadIgnoresALeadingByteOrderMark) {
  fs::create_directories(data_dir);
  // The brace right after \xBF also ends the escape; a hex digit in its place would be read as
  // part of it.
  spit(data_dir / "privanto-data.json", "\xEF\xBB\xBF{\"firma\": {\"name\": \"Müller\"}}");
  EXPECT_EQ(ok("load_db"), "{\"firma\": {\"name\": \"Müller\"}}");
}

TEST_F(HostTest, AFullDiskLeavesTheDataFileAndNoTemporaryFile) {
  ok("save_db", {{"data", "alt"}});
  {
    DiskFullAfter full(8);
    Reply reply = run("save_db", {{"data", "ein neuer, längerer Stand"}});
    EXPECT_FALSE(reply.ok);
    // The error names the data file the user knows, not the temporary file.
    EXPECT_EQ(reply.error,
              std::string(kFileTooLarge) + ": " + (data_dir / "privanto-data.json").string());
  }
  EXPECT_EQ(slurp(data_dir / "privanto-data.json"), "alt");
  EXPECT_EQ(temporaries(data_dir), std::vector<std::string>{});
}

TEST_F(HostTest, BlankDirMeansDefaultButPaddedPathIsTakenAsGiven) {
  fs::path default_dir = platform.documents / "Kalvera Privanto";
  // Null, empty and blank all mean the default folder, as does a call without dir below.
  for (json dir : {json(nullptr), json(""), json("   "), json("\t\n")}) {
    Reply reply = dispatch(platform, "base_path", {{"dir", dir}});
    ASSERT_TRUE(reply.ok) << reply.error;
    EXPECT_EQ(reply.value, default_dir.string());
  }
  EXPECT_EQ(dispatch(platform, "base_path", json::object()).value, default_dir.string());

  // The spaces belong to the folder's name: trimming them would lead to another folder.
  std::string padded = (temp.path() / " daten ").string();
  platform.data_folder().page_loaded();
  platform.data_folder().set(padded);
  EXPECT_EQ(dispatch(platform, "base_path", {{"dir", padded}}).value, padded);
  EXPECT_TRUE(fs::is_directory(padded));
}

TEST_F(HostTest, DataDirectoryThatCannotBeCreatedRejects) {
  // A plain file stands where a parent folder would be needed, so the folder cannot be created.
  // The error names the full path asked for.
  spit(temp.path() / "datei", "x");
  std::string below_a_file = (temp.path() / "datei" / "sub").string();
  platform.data_folder().page_loaded();
  platform.data_folder().set(below_a_file);
  Reply reply = dispatch(platform, "load_db", {{"dir", below_a_file}});
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.error, "Das ist kein Ordner: " + below_a_file);
}

TEST_F(HostTest, LockFileLifecycle) {
  EXPECT_EQ(ok("read_lock"), nullptr);
  EXPECT_EQ(ok("clear_lock"), nullptr);  // no lock yet: still fine
  ok("write_lock", {{"data", "{\"owner\":\"Anna\"}"}});
  EXPECT_EQ(ok("read_lock"), "{\"owner\":\"Anna\"}");
  // The second lock is shorter than the first, so leftovers of the old content would show.
  ok("write_lock", {{"data", "{}"}});
  EXPECT_EQ(ok("read_lock"), "{}");
  ok("clear_lock");
  EXPECT_FALSE(fs::exists(data_dir / "privanto-data.lock"));
}

TEST_F(HostTest, OsUserPrefersUsernameThenUserThenEmpty) {
  EXPECT_EQ(ok("os_user"), "");
  platform.environment["USER"] = "anna";
  EXPECT_EQ(ok("os_user"), "anna");
  // USER is still set, so this shows that USERNAME goes first.
  platform.environment["USERNAME"] = "Anna Müller";
  EXPECT_EQ(ok("os_user"), "Anna Müller");
}

TEST_F(HostTest, NewUuidIsVersionFourAndUnique) {
  // The fixed 4 is the version digit, and [89ab] holds the variant bits. regex_match compares the
  // whole string, so no anchors are needed.
  const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    std::string uuid = ok("new_uuid").get<std::string>();
    EXPECT_TRUE(std::regex_match(uuid, form)) << uuid;
    seen.insert(uuid);
  }
  // The set drops duplicates, so 200 entries mean 200 different ids.
  EXPECT_EQ(seen.size(), 200u);
}

TEST_F(HostTest, KeepsAnUnreadableDataFileByteForByte) {
  fs::create_directories(data_dir);
  // Neither complete JSON nor valid UTF-8, so the copy has to be made from raw bytes.
  const std::string broken = "{\"firma\": kaputt \xff";
  spit(data_dir / "privanto-data.json", broken);
  json path = ok("db_keep_unreadable", {{"ts", "2026-12-15T08:00:00"}});
  // The colons of the timestamp become underscores, as Windows allows no colon in a file name.
  fs::path copy = data_dir / "privanto-data.unlesbar-2026-12-15T08_00_00.json";
  EXPECT_EQ(path, copy.string());
  EXPECT_EQ(slurp(copy), broken);

  fs::remove(data_dir / "privanto-data.json");
  EXPECT_EQ(run("db_keep_unreadable", {{"ts", "x"}}).error,
            "Datei oder Ordner nicht gefunden: " + (data_dir / "privanto-data.json").string());
}

}  // namespace
}  // namespace privanto::testing
