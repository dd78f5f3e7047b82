// What other writers and other users of a shared data folder can do to the host's files: a
// second program saving at the same time, links planted under the names the host uses, a page
// that names another folder.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "host/lent_read.h"
#include "host/lent_save.h"
#include "host/text.h"
#include "test_platform.h"

namespace privanto::testing {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Saves `texts` in turn through save_db and through a lent descriptor until `until`.
[[noreturn]] void save_loop(Platform& platform, const fs::path& dir,
                            const std::vector<std::string>& texts, Clock::time_point until) {
  // The list must not be empty, since its size is the divisor. With two texts the index follows
  // the parity of the round, so the first text goes through save_db and the second through the
  // descriptor.
  for (std::size_t round = 0; Clock::now() < until; ++round) {
    const std::string& text = texts[round % texts.size()];
    if (round % 2 == 0) {
      Reply reply = dispatch(platform, "save_db", {{"dir", dir.string()}, {"data", text}});
      // _exit ends the forked child without running destructors; otherwise its copy of the fixture
      // would delete the temporary folder that the parent still uses. Codes 2 and 3 tell the
      // parent which of the two ways of saving failed.
      if (!reply.ok) _exit(2);
    } else {
      LentSave save;
      int fd = save.open(platform, dir.string());
      if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(3);
      save.commit(text.size());
    }
  }
  _exit(0);
}

TEST_F(HostTest, TwoProgramsSavingIntoOneFolderNeverTearTheFile) {
  // The four texts differ in letter and in length (1, 1.5, 1.25 and 0.5 MiB), so a mixture of two
  // of them, or one cut short, equals none of them.
  const std::vector<std::string> first = {"{\"a\": \"" + std::string(1 << 20, 'a') + "\"}",
                                          "{\"b\": \"" + std::string(3 << 19, 'b') + "\"}"};
  const std::vector<std::string> second = {"{\"c\": \"" + std::string(5 << 18, 'c') + "\"}",
                                           "{\"d\": \"" + std::string(1 << 19, 'd') + "\"}"};
  // Gives the reading loop a complete file to find even before either writer has finished its
  // first save.
  ok("save_db", {{"data", first[0]}});
  // Fixed before the forks, so both writers and the reading loop stop at the same moment.
  auto until = Clock::now() + std::chrono::seconds(3);
  pid_t writers[2];
  for (int i = 0; i < 2; ++i) {
    writers[i] = fork();
    ASSERT_GE(writers[i], 0);
    // save_loop does not return, so a child never runs on into the parent's part of the test.
    if (writers[i] == 0) save_loop(platform, data_dir, i == 0 ? first : second, until);
  }
  int reads = 0;
  while (Clock::now() < until) {
    std::string content = slurp(data_dir / "privanto-data.json");
    bool whole =
        content == first[0] || content == first[1] || content == second[0] || content == second[1];
    ASSERT_TRUE(whole) << "torn after " << reads << " reads: " << content.size() << " bytes";
    ++reads;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  for (pid_t writer : writers) {
    int status = 0;
    waitpid(writer, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "a writer ended with status " << status << (WIFSIGNALED(status) ? " (signal)" : "");
  }
  // Three seconds with pauses of 10 ms allow about 300 reads at most. The lower bound keeps the
  // test from passing when it has hardly looked at the file.
  EXPECT_GT(reads, 50);
  // Meaningful only after both writers have been waited for, as a running save may rightly have a
  // temporary file.
  EXPECT_EQ(temporaries(data_dir), std::vector<std::string>{});
}

TEST_F(HostTest, LinksPlantedInTheFolderRedirectNothing) {
  fs::path outside = temp.path() / "draussen";
  fs::path target = outside / "ziel.txt";
  struct Case {
    const char* what;
    std::function<void()> plant;
    const char* command;
    json args;
    const char* error;  // what the refusal says, or "" when the command may succeed
  };
  // Puts a link in the place of whatever the folder holds under `name`.
  auto link = [&](const char* name, const fs::path& to) {
    // The name and the destination are captured by value because the closure runs later, from the
    // case table, when the parameters of this call are gone. remove_all comes first since
    // create_symlink fails on an existing name.
    return [&, name, to] {
      fs::remove_all(data_dir / name);
      fs::create_symlink(to, data_dir / name);
    };
  };
  // The two cases with an empty error succeed because the command does not write through the link;
  // the checks on the target below apply to them as well.
  const Case cases[] = {
      {"the old temporary name",
       link("privanto-data.json.tmp", target),
       "save_db",
       {{"data", "{}"}},
       ""},
      {"the data file, saved",
       link("privanto-data.json", target),
       "save_db",
       {{"data", "{}"}},
       "symbolische Verknüpfung"},
      {"the data file, loaded", link("privanto-data.json", target), "load_db", json::object(),
       "symbolische Verknüpfung"},
      {"the data file, kept as unreadable",
       link("privanto-data.json", target),
       "db_keep_unreadable",
       {{"ts", "jetzt"}},
       "symbolische Verknüpfung"},
      {"the lock",
       link("privanto-data.lock", target),
       "write_lock",
       {{"data", "{}"}},
       "symbolische Verknüpfung"},
      {"an export",
       link("exports/a.txt", target),
       "write_export",
       {{"subdir", "exports"}, {"name", "a.txt"}, {"b64", "SGFsbG8="}},
       ""},
      {"the exports folder",
       link("exports", outside),
       "write_export",
       {{"subdir", "exports"}, {"name", "a.txt"}, {"b64", "SGFsbG8="}},
       "symbolische Verknüpfung"},
      {"the backups folder",
       link("backups", outside),
       "db_backup",
       {{"today", "2026-12-16"}},
       "symbolische Verknüpfung"},
      {"a backup",
       link("backups/privanto-backup-2026-12-01.json", target),
       "db_restore",
       {{"name", "privanto-backup-2026-12-01.json"}, {"ts", "jetzt"}},
       "symbolische Verknüpfung"},
  };
  for (const auto& c : cases) {
    // Each case starts from fresh folders. remove_all deletes a link itself and not what it points
    // to, so links left by the previous case do no harm here.
    fs::remove_all(data_dir);
    fs::remove_all(outside);
    fs::create_directories(data_dir / "exports");
    fs::create_directories(data_dir / "backups");
    fs::create_directories(outside);
    spit(target, "{\"fremd\": true}");
    spit(data_dir / "privanto-data.json", "{\"eigen\": true}");
    // Planting comes last because it replaces entries of the folders and files just made.
    c.plant();

    Reply reply = run(c.command, c.args);
    if (*c.error) {
      EXPECT_FALSE(reply.ok) << c.what;
      EXPECT_NE(reply.error.find(c.error), std::string::npos) << c.what << ": " << reply.error;
    } else {
      EXPECT_TRUE(reply.ok) << c.what << ": " << reply.error;
    }
    EXPECT_EQ(slurp(target), "{\"fremd\": true}") << c.what;
    std::vector<std::string> in_outside;
    // An untouched target is not enough: with the exports folder linked to the outside, a followed
    // link would leave a new a.txt beside it.
    for (const auto& entry : fs::directory_iterator(outside)) {
      in_outside.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(in_outside, std::vector<std::string>{"ziel.txt"}) << c.what;
  }
}

TEST_F(HostTest, OnlyTheFolderThePageNamedOrTheDefaultIsUsed) {
  fs::path default_dir = platform.documents / "Kalvera Privanto";
  fs::path elsewhere = temp.path() / "anderswo";
  struct Case {
    std::string dir;
    bool accepted;
  };
  // A trailing slash and an empty name, which stands for the default folder, are accepted. The
  // parent of the data folder and relative paths are not, even when the relative path is the data
  // folder's own last component.
  const Case cases[] = {
      {data_dir.string(), true},           {default_dir.string(), true},
      {(default_dir / "").string(), true}, {"", true},
      {elsewhere.string(), false},         {(data_dir / "..").string(), false},
      {"relativ/ordner", false},           {data_dir.filename().string(), false},
  };
  for (const auto& c : cases) {
    // Calls dispatch directly because run would overwrite dir with the test's data folder.
    Reply reply = dispatch(platform, "write_export",
                           {{"dir", c.dir}, {"subdir", "exports"}, {"name", "a.txt"}, {"b64", ""}});
    EXPECT_EQ(reply.ok, c.accepted) << c.dir << ": " << reply.error;
    if (!c.accepted) {
      EXPECT_EQ(reply.error, "Der Ordner „" + c.dir +
                                 "“ ist nicht der gewählte Datenordner; es wurde nichts gelesen "
                                 "oder geschrieben.");
    }
  }
  // A refused folder must not be created on the way to the refusal. The relative one is looked for
  // in the working directory, where it would have appeared.
  EXPECT_FALSE(fs::exists(elsewhere));
  EXPECT_FALSE(fs::exists("relativ"));

  // The page names its folder once; another one counts only after the page has reloaded.
  Reply again = dispatch(platform, "data_dir_set", {{"dir", elsewhere.string()}});
  EXPECT_FALSE(again.ok);
  EXPECT_EQ(again.error,
            "Der Datenordner wird beim Start festgelegt; ein anderer Ordner gilt erst nach dem "
            "Neuladen.");
  // Naming the folder that is already set is no change and succeeds.
  EXPECT_TRUE(dispatch(platform, "data_dir_set", {{"dir", data_dir.string()}}).ok);
  // After a reload no folder is named, so even the former one is refused until data_dir_set is
  // called. A refused relative path does not use up that one chance: the absolute path after it is
  // still accepted.
  platform.data_folder().page_loaded();
  EXPECT_FALSE(dispatch(platform, "load_db", {{"dir", data_dir.string()}}).ok);
  Reply relative = dispatch(platform, "data_dir_set", {{"dir", "relativ"}});
  EXPECT_FALSE(relative.ok);
  EXPECT_TRUE(relative.error.starts_with("Der Datenordner „relativ“ ist kein vollständiger Pfad"));
  EXPECT_EQ(dispatch(platform, "data_dir_set", {{"dir", elsewhere.string()}}).value,
            elsewhere.string());
  EXPECT_TRUE(dispatch(platform, "load_db", {{"dir", elsewhere.string()}}).ok);
}

TEST_F(HostTest, AnUnreadableFileIsKeptOnceWhileItStaysTheSame) {
  fs::create_directories(data_dir);
  spit(data_dir / "privanto-data.json", "{kaputt");
  json first = ok("db_keep_unreadable", {{"ts", "2026-12-15_09-00-00"}});
  // The time stamp differs but the content does not, so the reply is the path of the first copy
  // and not of a new one.
  EXPECT_EQ(ok("db_keep_unreadable", {{"ts", "2026-12-16_09-00-00"}}), first);
  spit(data_dir / "privanto-data.json", "{anders kaputt");
  json second = ok("db_keep_unreadable", {{"ts", "2026-12-16_10-00-00"}});
  EXPECT_NE(second, first);
  // The replies are paths. The first copy must still hold the old bytes after the second was made.
  EXPECT_EQ(slurp(first.get<std::string>()), "{kaputt");
  EXPECT_EQ(slurp(second.get<std::string>()), "{anders kaputt");
}

TEST_F(HostTest, TextReadInPiecesIsCheckedAcrossTheirBorders) {
  fs::create_directories(data_dir);
  // The first piece is 1 MiB: a character of two, three or four bytes straddles its end.
  const std::string lead(1 << 20, 'a');
  for (std::size_t back = 1; back <= 3; ++back) {
    for (const std::string& ch : {std::string("ü"), std::string("€"), std::string("😀")}) {
      // back is the number of the character's bytes that fall before the border. If it reaches the
      // character's size, nothing is left to cross over, so six texts remain to be tried.
      if (back >= ch.size()) continue;
      // With "€" and back 2, two of its bytes end the first piece and the third begins the second.
      std::string text = lead.substr(0, lead.size() - back) + ch + "}";
      spit(data_dir / "privanto-data.json", text);
      EXPECT_NO_THROW(lend_data_file(platform, data_dir.string())) << back << " " << ch;
    }
  }
  // In turn: a lead byte that opens the second piece and is followed by the end of the file; a
  // three-byte character begun on the last byte of the first piece and broken by an x in the
  // second; a continuation byte opening the second piece with no lead byte before it.
  for (const std::string& bad : {lead + "\xC3", lead.substr(1) + "\xE2\x82" + "x", lead + "\x80"}) {
    spit(data_dir / "privanto-data.json", bad);
    EXPECT_THROW(lend_data_file(platform, data_dir.string()), CommandError);
  }
}

TEST_F(HostTest, AProgramOnThisMachineThatEndedNoLongerHoldsItsLock) {
  // The id reads host/pid/start, as the pieces cut from it below show.
  std::string own = ok("instance_id").get<std::string>();
  EXPECT_EQ(ok("instance_id"), own);
  EXPECT_EQ(ok("instance_gone", {{"id", own}}), false);

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(0);
  // An ended child keeps its pid until it is waited for, so the process is fully gone only after
  // this call.
  waitpid(child, nullptr, 0);
  std::string host = own.substr(0, own.find('/'));
  EXPECT_EQ(ok("instance_gone", {{"id", host + "/" + std::to_string(child) + "/1"}}), true);
  // The same pid started at another time is another program.
  std::string start = own.substr(own.rfind('/') + 1);
  std::string pid = std::to_string(::getpid());
  EXPECT_EQ(ok("instance_gone", {{"id", host + "/" + pid + "/" + start + "0"}}), true);
  // An id from another host, or one that does not have the expected form, cannot be judged from
  // here, and the answer is then false: the program is not reported as gone.
  for (const std::string& other : {"anderer-rechner/" + pid + "/" + start, std::string("zufall123"),
                                   std::string(""), host + "/abc/1"}) {
    EXPECT_EQ(ok("instance_gone", {{"id", other}}), false) << other;
  }
}

}  // namespace
}  // namespace privanto::testing
