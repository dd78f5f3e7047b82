/*
 * Checks the layer between a call and its command: dispatch looks the name up in the command table
 * and tests the arguments before the command runs, so a bad call ends in an error text and leaves
 * the disk alone. The table itself must hold each name once.
 */
#include <stdexcept>

#include "host/commands.h"
#include "test_platform.h"

namespace privanto::testing {
namespace {

using nlohmann::json;

TEST_F(HostTest, MalformedCallsAreRejectedBeforeTheCommandRuns) {
  struct Case {
    const char* command;
    json args;
    const char* error;
  };
  // The strings with a NUL are built with an explicit length, here 12 for ten characters of date,
  // the NUL and the x. Without it the constructor would stop at the NUL and the case would test a
  // harmless date.
  const Case cases[] = {
      {"gibt_es_nicht", json::object(), "Unbekannter Befehl \"gibt_es_nicht\""},
      {"save_db", json::object(), "Befehl \"save_db\": Argument \"data\" fehlt"},
      {"save_db", {{"data", 42}}, "Befehl \"save_db\": Argument \"data\" muss ein Text sein"},
      {"save_db",
       {{"data", "x"}, {"dir", 3}},
       "Befehl \"save_db\": Argument \"dir\" muss ein Text oder null sein"},
      {"write_export",
       {{"name", "a.txt"}, {"b64", "YQ=="}},
       "Befehl \"write_export\": Argument \"subdir\" fehlt"},
      {"db_restore",
       {{"name", "privanto-backup-2026-01-01.json"}},
       "Befehl \"db_restore\": Argument \"ts\" fehlt"},
      {"load_db", json::array(), "Befehl \"load_db\": die Argumente müssen ein JSON-Objekt sein"},
      // A NUL byte would end the path early and name another file.
      {"db_backup",
       {{"today", std::string("2026-12-15\0x", 12)}},
       "Befehl \"db_backup\": Argument \"today\" enthält ein Nullzeichen"},
      {"load_db",
       {{"dir", std::string("/tmp/a\0b", 8)}},
       "Befehl \"load_db\": Argument \"dir\" enthält ein Nullzeichen"},
      {"open_path",
       {{"path", std::string("/tmp/a\0b", 8)}},
       "Befehl \"open_path\": Argument \"path\" enthält ein Nullzeichen"},
  };
  for (const auto& c : cases) {
    json args = c.args;
    // Fills in the folder where a case gives none. The case with an array stays as it is, since it
    // tests that very mistake.
    if (args.is_object() && !args.contains("dir")) args["dir"] = data_dir.string();
    Reply reply = dispatch(platform, c.command, args);
    EXPECT_FALSE(reply.ok) << c.command;
    EXPECT_EQ(reply.error, c.error);
  }
  // None of them touched the disk.
  EXPECT_FALSE(fs::exists(data_dir));
}

TEST(CommandTable, RefusesANameRegisteredTwice) {
  CommandTable table;
  table.add({"load_db", commands::load_db, true, {}});
  EXPECT_THROW(table.add({"load_db", commands::save_db, true, {"data"}}), std::logic_error);
  // The refused entry must not have replaced the first one.
  EXPECT_EQ(table.find("load_db")->run, &commands::load_db);
  // The application's own table has every name once: building it does not throw.
  EXPECT_NO_THROW(command_table());
  EXPECT_NE(command_table().find("db_keep_unreadable"), nullptr);
}

TEST_F(HostTest, NullArgumentsMeanNoArguments) {
  platform.environment["USER"] = "anna";
  // Null in place of an argument object counts as an empty one.
  Reply reply = dispatch(platform, "os_user", nullptr);
  EXPECT_TRUE(reply.ok);
  EXPECT_EQ(reply.value, "anna");
}

}  // namespace
}  // namespace privanto::testing
