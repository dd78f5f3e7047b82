/*
 * Runs the backup commands as a caller would: a test writes data with save_db, calls db_backup,
 * take_backup or db_restore, then checks the reply, load_db and the files in the backups folder.
 * Dates and timestamps are passed in by the test, so file names can be predicted without a clock.
 * Order matters throughout: whatever save_db or a restore wrote last is the state that the next
 * backup or safety copy holds.
 */
#include <cstdio>

#include "test_platform.h"

namespace privanto::testing {
namespace {

using nlohmann::json;

constexpr const char* kGestern = "{\"stand\": \"gestern\"}";
constexpr const char* kHeute = "{\"stand\": \"heute\"}";

// The commands answer with a string that itself holds JSON, hence the second parse in backup().
// restore() hands back the whole Reply, so that a test can also look at a refusal.
class BackupTest : public HostTest {
 protected:
  fs::path backups() const { return data_dir / "backups"; }

  json backup(const std::string& today) {
    return json::parse(ok("db_backup", {{"today", today}}).get<std::string>());
  }
  Reply restore(const std::string& name, const std::string& ts) {
    return run("db_restore", {{"name", name}, {"ts", ts}});
  }
};

TEST_F(BackupTest, NoDataFileMeansNoBackup) {
  json reply = backup("2026-12-15");
  EXPECT_EQ(reply, (json{{"created", false}, {"reason", "no-data"}}));
  EXPECT_FALSE(fs::exists(backups() / "privanto-backup-2026-12-15.json"));
}

TEST_F(BackupTest, FirstBackupOfTheDayCopiesLaterOnesDoNot) {
  ok("save_db", {{"data", "morgens"}});
  json first = backup("2026-12-15");
  EXPECT_EQ(first["created"], true);
  EXPECT_EQ(first["file"], "privanto-backup-2026-12-15.json");
  EXPECT_EQ(first["deleted"], json::array());
  EXPECT_EQ(slurp(backups() / "privanto-backup-2026-12-15.json"), "morgens");

  ok("save_db", {{"data", "abends"}});
  json second = backup("2026-12-15");
  EXPECT_EQ(second["created"], false);
  EXPECT_EQ(slurp(backups() / "privanto-backup-2026-12-15.json"), "morgens");
}

TEST_F(BackupTest, KeepsFourteenDailyBackups) {
  ok("save_db", {{"data", "x"}});
  fs::create_directories(backups());
  // Fourteen older backups plus the one made below are fifteen, one too many. 11-01 goes, so the
  // list runs from 11-02 at index 0 to 12-15 at index 13, whose size is 1 because the saved data
  // is "x".
  for (int day = 1; day <= 14; ++day) {
    char name[64];
    std::snprintf(name, sizeof name, "privanto-backup-2026-11-%02d.json", day);
    spit(backups() / name, "alt");
  }
  // Has no backup name, so it must neither count towards the fourteen nor be deleted.
  spit(backups() / "notiz.txt", "bleibt");
  json reply = backup("2026-12-15");  // the fifteenth
  EXPECT_EQ(reply["deleted"], json::array({"privanto-backup-2026-11-01.json"}));
  json list = json::parse(ok("db_list_backups").get<std::string>());
  ASSERT_EQ(list["daily"].size(), 14u);
  EXPECT_EQ(list["daily"][0]["name"], "privanto-backup-2026-11-02.json");
  EXPECT_EQ(list["daily"][13]["date"], "2026-12-15");
  EXPECT_EQ(list["daily"][13]["size"], 1);
  EXPECT_TRUE(fs::exists(backups() / "notiz.txt"));
}

TEST_F(BackupTest, ListSortsBothKindsAndIgnoresOtherEntries) {
  // A folder whose name fits the pattern of a daily backup; like the .tmp file below, it may not
  // show up in the list.
  fs::create_directories(backups() / "privanto-backup-ordner.json");
  // Written newest first, so the ascending order expected below is not simply the order of
  // creation.
  spit(backups() / "privanto-prerestore-2026-12-15_10-00-00.json", "abc");
  spit(backups() / "privanto-prerestore-2026-12-14_09-00-00.json", "ab");
  spit(backups() / "privanto-backup-2026-12-15.json.tmp", "halb");
  json list = json::parse(ok("db_list_backups").get<std::string>());
  EXPECT_EQ(list["daily"], json::array());
  EXPECT_EQ(list["prerestore"],
            json::parse(R"([{"name":"privanto-prerestore-2026-12-14_09-00-00.json",
                              "ts":"2026-12-14_09-00-00","size":2},
                             {"name":"privanto-prerestore-2026-12-15_10-00-00.json",
                              "ts":"2026-12-15_10-00-00","size":3}])"));
}

TEST_F(BackupTest, RestoreMakesSafetyCopyAndReplacesDataFile) {
  ok("save_db", {{"data", kGestern}});
  backup("2026-12-14");
  ok("save_db", {{"data", kHeute}});

  // The timestamp names the safety copy, which takes the state before the swap: afterwards the
  // copy holds kHeute and the data file kGestern.
  Reply reply = restore("privanto-backup-2026-12-14.json", "2026-12-15_08-30-00");
  ASSERT_TRUE(reply.ok) << reply.error;
  json result = json::parse(reply.value.get<std::string>());
  EXPECT_EQ(result["prerestore"], "privanto-prerestore-2026-12-15_08-30-00.json");
  EXPECT_EQ(result["content"], kGestern);
  EXPECT_EQ(ok("load_db"), kGestern);
  EXPECT_EQ(slurp(backups() / "privanto-prerestore-2026-12-15_08-30-00.json"), kHeute);
}

TEST_F(BackupTest, RestoreChecksTheBackupBeforeReplacingAnything) {
  ok("save_db", {{"data", kHeute}});
  fs::create_directories(backups());
  struct Case {
    const char* content;
    const char* error;
  };
  // In turn: a byte that UTF-8 does not allow, an object without its closing brace, valid JSON
  // that is an array, and an empty file. The last three share one message, as none is a readable
  // JSON object.
  const Case cases[] = {
      {"{\"a\": \"\xff\"}", "Die Sicherung ist kein gültiger UTF-8-Text; nichts wurde verändert."},
      {"{\"a\": 1",
       "Die Sicherung enthält keine lesbaren Daten (kein JSON-Objekt); nichts wurde verändert."},
      {"[1, 2]",
       "Die Sicherung enthält keine lesbaren Daten (kein JSON-Objekt); nichts wurde verändert."},
      {"",
       "Die Sicherung enthält keine lesbaren Daten (kein JSON-Objekt); nichts wurde verändert."},
  };
  for (const auto& c : cases) {
    spit(backups() / "privanto-backup-2026-12-01.json", c.content);
    Reply reply = restore("privanto-backup-2026-12-01.json", "2026-12-15_10-00-00");
    EXPECT_FALSE(reply.ok) << c.content;
    EXPECT_EQ(reply.error, c.error) << c.content;
  }
  // One look after the loop covers all four cases, as they share a timestamp: the backup is
  // checked before the safety copy is made.
  EXPECT_EQ(ok("load_db"), kHeute);
  EXPECT_FALSE(fs::exists(backups() / "privanto-prerestore-2026-12-15_10-00-00.json"));

  // A byte order mark in front is what Windows editors write; such a backup is restored.
  spit(backups() / "privanto-backup-2026-12-01.json", std::string("\xEF\xBB\xBF") + kGestern);
  ASSERT_TRUE(restore("privanto-backup-2026-12-01.json", "2026-12-15_10-00-01").ok);
  EXPECT_EQ(ok("load_db"), kGestern);
}

TEST_F(BackupTest, RestoreStopsWhenTheSafetyCopyFails) {
  ok("save_db", {{"data", kGestern}});
  backup("2026-12-01");
  ok("save_db", {{"data", kHeute}});
  Reply reply;
  {
    // Lives just for the restore; reply is declared outside the block to outlast it.
    DiskFullAfter full(4);
    reply = restore("privanto-backup-2026-12-01.json", "2026-12-15_10-00-00");
  }
  EXPECT_FALSE(reply.ok);
  // The cause is wrapped in the restore's own message, and the path in it is the final name of the
  // safety copy, not that of a temporary file.
  EXPECT_EQ(reply.error,
            std::string("Der aktuelle Stand konnte nicht gesichert werden (") + kFileTooLarge +
                ": " +
                (data_dir / "backups" / "privanto-prerestore-2026-12-15_10-00-00.json").string() +
                "); die Wiederherstellung wurde abgebrochen.");
  EXPECT_EQ(ok("load_db"), kHeute);
  EXPECT_EQ(temporaries(backups()), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(backups() / "privanto-prerestore-2026-12-15_10-00-00.json"));
}

TEST_F(BackupTest, RestoreWithoutDataFileOrTimestamp) {
  fs::create_directories(backups());
  spit(backups() / "privanto-backup-2026-12-01.json", kGestern);
  json result =
      json::parse(restore("privanto-backup-2026-12-01.json", "").value.get<std::string>());
  EXPECT_EQ(result["prerestore"], "");  // nothing to keep yet
  // The first restore created the data file, so this one has a state to copy; its empty timestamp
  // turns into "jetzt" in the name.
  json again = json::parse(restore("privanto-backup-2026-12-01.json", "").value.get<std::string>());
  EXPECT_EQ(again["prerestore"], "privanto-prerestore-jetzt.json");
}

TEST_F(BackupTest, RestoreRejectsBadNamesBeforeChangingAnything) {
  ok("save_db", {{"data", "aktuell"}});
  spit(backups() / "sonstiges.json", "fremd");
  struct Case {
    const char* name;
    const char* error;
  };
  // A name needs a backup's prefix, the .json ending and no path. The last one has the right form
  // and fails later, at the search for the file, hence its different message.
  const Case cases[] = {
      {"../privanto-data.json", "Ungueltiger Backup-Name"},
      {"../../privanto-backup-2026-01-01.json.txt", "Ungueltiger Backup-Name"},
      {"sonstiges.json", "Ungueltiger Backup-Name"},
      {"privanto-backup-.txt", "Ungueltiger Backup-Name"},
      {"", "Ungueltiger Backup-Name"},
      {"privanto-backup-1999-01-01.json", "Backup nicht gefunden"},
  };
  for (const auto& c : cases) {
    Reply reply = restore(c.name, "2026-12-15_10-00-00");
    EXPECT_FALSE(reply.ok) << c.name;
    EXPECT_EQ(reply.error, c.error) << c.name;
  }
  EXPECT_EQ(ok("load_db"), "aktuell");
  json list = json::parse(ok("db_list_backups").get<std::string>());
  EXPECT_EQ(list["prerestore"], json::array());
}

TEST_F(BackupTest, ElevenRestoresLeaveTenSafetyCopies) {
  ok("save_db", {{"data", kHeute}});
  backup("2026-12-01");
  // Eleven timestamps give eleven names, ending in 00 to 10. Ten are kept, so 00 goes and the list
  // starts at 01. The two-digit padding makes the order by name the order in time.
  for (int i = 0; i < 11; ++i) {
    char ts[32];
    std::snprintf(ts, sizeof ts, "2026-12-15_10-00-%02d", i);
    ASSERT_TRUE(restore("privanto-backup-2026-12-01.json", ts).ok);
  }
  json list = json::parse(ok("db_list_backups").get<std::string>());
  ASSERT_EQ(list["prerestore"].size(), 10u);
  EXPECT_EQ(list["prerestore"][0]["ts"], "2026-12-15_10-00-01");
  EXPECT_EQ(list["prerestore"][9]["ts"], "2026-12-15_10-00-10");
}

TEST_F(BackupTest, ASafetyCopyCanBeRestored) {
  ok("save_db", {{"data", kGestern}});
  backup("2026-12-01");
  // The data file still holds kGestern here, so copy a does too. The later restore uses b, so its
  // own safety copy gets another name than the file being restored.
  restore("privanto-backup-2026-12-01.json", "a");
  ok("save_db", {{"data", kHeute}});
  Reply reply = restore("privanto-prerestore-a.json", "b");
  ASSERT_TRUE(reply.ok) << reply.error;
  EXPECT_EQ(ok("load_db"), kGestern);
}

TEST_F(BackupTest, TakeBackupKeepsTheStateBeforeAChangeAmongTheSafetyCopies) {
  EXPECT_EQ(json::parse(ok("take_backup", {{"ts", "x"}}).get<std::string>()),
            (json{{"created", false}, {"reason", "no-data"}}));
  ok("save_db", {{"data", kGestern}});
  // The slashes in the timestamp may not turn into a path. The name is taken from the reply and
  // given to restore() below, so it must also pass the check of names there.
  json reply = json::parse(
      ok("take_backup", {{"ts", "2026-12-15_10-00-00 import/../x"}}).get<std::string>());
  ASSERT_EQ(reply["created"], true);
  std::string file = reply["file"];
  EXPECT_TRUE(file.starts_with("privanto-prerestore-")) << file;
  EXPECT_EQ(file.find('/'), std::string::npos) << file;
  EXPECT_EQ(slurp(backups() / file), kGestern);
  ok("save_db", {{"data", kHeute}});
  ASSERT_TRUE(restore(file, "danach").ok);
  EXPECT_EQ(ok("load_db"), kGestern);
}

}  // namespace
}  // namespace privanto::testing
