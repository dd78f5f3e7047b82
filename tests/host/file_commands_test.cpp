/*
 * Covers the commands that write documents and those that open files. Exports go into a subfolder
 * of the data folder, save_file writes where the user's answer points, and the open commands
 * accept just paths inside their own folder. The test platform plays the user and the system: it
 * supplies the answer to the save dialog and records what was to be opened. Refusals are checked
 * for their message and, where it matters, for leaving nothing behind.
 */
#include "test_platform.h"

namespace privanto::testing {
namespace {

using nlohmann::json;

TEST_F(HostTest, WriteExportDecodesAndSanitisesNames) {
  struct Case {
    const char* subdir;
    const char* name;
    const char* expected;  // relative to the data directory
  };
  // The path in front of a name is dropped, colon and question mark each become an underscore
  // while the space stays, and a name of nothing but dots is replaced by export.bin.
  const Case cases[] = {
      {"exports", "Bericht_2026-12-15.docx", "exports/Bericht_2026-12-15.docx"},
      {"dokumente", "../../notiz.txt", "dokumente/notiz.txt"},
      {"exports", "Frage: wer?.txt", "exports/Frage_ wer_.txt"},
      {"exports", "...", "exports/export.bin"},
  };
  for (const auto& c : cases) {
    Reply reply =
        run("write_export", {{"subdir", c.subdir}, {"name", c.name}, {"b64", "SGFsbG8="}});
    ASSERT_TRUE(reply.ok) << reply.error;
    EXPECT_EQ(reply.value, (data_dir / c.expected).string());
    EXPECT_EQ(slurp(data_dir / c.expected), "Hallo");
  }
}

TEST_F(HostTest, WriteExportRefusesAFolderThatIsNoPlainName) {
  fs::path outside = temp.path() / "draussen";
  // Unlike a file name, a bad folder name is refused and not cleaned up. The list has blanks,
  // dots, both kinds of slash, an absolute path and a colon.
  for (std::string subdir :
       {std::string(""), std::string(" "), std::string("."), std::string(".."), std::string("a/b"),
        std::string("..\\x"), std::string("../draussen"), outside.string(), std::string("a:b")}) {
    Reply reply = run("write_export", {{"subdir", subdir}, {"name", "x.txt"}, {"b64", "SGFsbG8="}});
    EXPECT_FALSE(reply.ok) << subdir;
    EXPECT_EQ(reply.error, "Ungültiger Exportordner „" + subdir +
                               "“: nur ein einfacher Ordnername ohne Pfad ist erlaubt.");
  }
  EXPECT_FALSE(fs::exists(outside));
  EXPECT_FALSE(fs::exists(temp.path() / "x.txt"));
}

TEST_F(HostTest, AFullDiskKeepsTheEarlierExportOfThatNameWhole) {
  ok("write_export", {{"subdir", "exports"}, {"name", "a.txt"}, {"b64", "SGFsbG8="}});
  {
    DiskFullAfter full(6);
    Reply reply = run(
        "write_export",
        {{"subdir", "exports"}, {"name", "a.txt"}, {"b64", "bGFuZ2VyIHRleHQ="}, {"replace", true}});
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.error,
              std::string(kFileTooLarge) + ": " + (data_dir / "exports" / "a.txt").string());
  }
  EXPECT_EQ(slurp(data_dir / "exports" / "a.txt"), "Hallo");
  EXPECT_EQ(temporaries(data_dir / "exports"), std::vector<std::string>{});
}

TEST_F(HostTest, WriteExportWithBadBase64WritesNothing) {
  // In turn: characters outside the alphabet, a lacking padding sign, padding in the middle, and a
  // last character whose unused bits are not zero. A lenient decoder would read the last one as
  // "Hallo".
  for (const char* bad : {"***", "SGFsbG8", "SGF=bG8=", "SGFsbG9="}) {
    Reply reply = run("write_export", {{"subdir", "exports"}, {"name", "a.txt"}, {"b64", bad}});
    EXPECT_FALSE(reply.ok) << bad;
    EXPECT_TRUE(reply.error.starts_with("Ungültige Base64-Daten")) << reply.error;
  }
  // The data is decoded before the folder is created.
  EXPECT_FALSE(fs::exists(data_dir / "exports"));
}

TEST_F(HostTest, WriteExportNeverReplacesAnotherDocumentUnlessAsked) {
  struct Case {
    const char* name;
    const char* expected;
  };
  // The same name three times, and names whose numbered form already exists or that have no
  // extension.
  const Case cases[] = {
      {"Brief.docx", "Brief.docx"},           {"Brief.docx", "Brief (2).docx"},
      {"Brief.docx", "Brief (3).docx"},       {"Liste (2).pdf", "Liste (2).pdf"},
      {"Liste (2).pdf", "Liste (2) (2).pdf"}, {"LIESMICH", "LIESMICH"},
      {"LIESMICH", "LIESMICH (2)"},
  };
  // "Fassung 1" … "Fassung 7"
  const char* fassungen[] = {"RmFzc3VuZyAx", "RmFzc3VuZyAy", "RmFzc3VuZyAz", "RmFzc3VuZyA0",
                             "RmFzc3VuZyA1", "RmFzc3VuZyA2", "RmFzc3VuZyA3"};
  int n = 0;
  for (const auto& c : cases) {
    // Must come before the call below, which moves n on; this way the expected text and the Base64
    // belong to the same round.
    std::string inhalt = "Fassung " + std::to_string(n + 1);
    Reply reply =
        run("write_export", {{"subdir", "exports"}, {"name", c.name}, {"b64", fassungen[n++]}});
    ASSERT_TRUE(reply.ok) << reply.error;
    EXPECT_EQ(reply.value, (data_dir / "exports" / c.expected).string());
    EXPECT_EQ(slurp(data_dir / "exports" / c.expected), inhalt);
  }
  // The later exports of that name have left the first one as it was.
  EXPECT_EQ(slurp(data_dir / "exports" / "Brief.docx"), "Fassung 1");
  EXPECT_EQ(temporaries(data_dir / "exports"), std::vector<std::string>{});

  ok("write_export",
     {{"subdir", "exports"}, {"name", "Brief.docx"}, {"b64", "a3Vyeg=="}, {"replace", true}});
  EXPECT_EQ(slurp(data_dir / "exports" / "Brief.docx"), "kurz");
  // With replace set the name is used as it stands, so no fourth file appears.
  EXPECT_FALSE(fs::exists(data_dir / "exports" / "Brief (4).docx"));
}

TEST_F(HostTest, SaveFileAppendsTheExpectedExtension) {
  struct Case {
    const char* name;
    const char* chosen;
    const char* extension;
    const char* written;
  };
  // The extension comes from the suggested name in small letters and is added unless the chosen
  // name has it in any case: "wahl.Docx" stays, while "wahl.txt" becomes "wahl.txt.pdf" and keeps
  // its own ending. A very long ending does not count as an extension, so nothing is added.
  const Case cases[] = {
      {"Bericht.DOCX", "wahl", "docx", "wahl.docx"},
      {"Bericht.docx", "wahl.Docx", "docx", "wahl.Docx"},
      {"Bericht.pdf", "wahl.txt", "pdf", "wahl.txt.pdf"},
      {"ohne-endung", "wahl", "", "wahl"},
      {"a.sehrlangeendung", "wahl", "", "wahl"},
  };
  for (const auto& c : cases) {
    platform.save_answer = temp.path() / c.chosen;
    Reply reply = dispatch(platform, "save_file", {{"name", c.name}, {"b64", "SGFsbG8="}});
    ASSERT_TRUE(reply.ok) << reply.error;
    EXPECT_EQ(platform.asked_name, c.name);
    EXPECT_EQ(platform.asked_extension, c.extension);
    EXPECT_EQ(reply.value, (temp.path() / c.written).string());
    EXPECT_EQ(slurp(temp.path() / c.written), "Hallo");
  }
}

TEST_F(HostTest, SaveFileCancelledIsNull) {
  // An empty answer is the user closing the dialog. That is a normal outcome: the reply is ok with
  // null, not an error.
  platform.save_answer.reset();
  Reply reply = dispatch(platform, "save_file", {{"name", "a.pdf"}, {"b64", "SGFsbG8="}});
  EXPECT_TRUE(reply.ok);
  EXPECT_EQ(reply.value, nullptr);
}

TEST_F(HostTest, OpenPathFallsBackToTheSystemOpener) {
  // Blanks and the semicolon must arrive as one unchanged path. The file does not exist, so
  // open_path leaves that question to the opener.
  std::string odd = (data_dir / "exports" / "a b; rm -rf x").string();
  ok("open_path", {{"path", odd}});
  EXPECT_EQ(platform.opened_by_default, std::vector<std::string>{odd});
  platform.default_opener_works = false;
  std::string other = (data_dir / "c").string();
  ok("open_path", {{"path", other}});
  EXPECT_EQ(platform.opened_by_fallback, std::vector<std::string>{other});
}

TEST_F(HostTest, OpenPathOpensOnlyTheDataFolderAndWhatLiesInIt) {
  // A second workstation whose user chose another data folder.
  fs::path chosen = temp.path() / "gewaehlt" / "Kalvera Privanto";
  // Each platform has its own data folder, so a path is judged by the folder of the platform
  // asked; the last case is refused although the same path is allowed on the other one.
  TestPlatform other;
  other.documents = temp.path() / "Documents";
  other.data_folder().set(chosen.string());
  struct Case {
    bool chosen;
    std::string path;
    bool opened;
  };
  // Besides plain paths inside and outside, the list has a trailing slash, a path that leaves the
  // folder by "..", a neighbour whose name merely begins like the data folder, and a relative
  // path.
  std::vector<Case> cases = {
      {false, data_dir.string(), true},
      {false, (data_dir / "exports" / "Bericht.docx").string(), true},
      {false, (data_dir / "dokumente").string() + "/", true},
      {true, (chosen / "dokumente").string(), true},
      {false, (data_dir / ".." / "anderes" / "x.sh").string(), false},
      {false, data_dir.string() + "2/x.sh", false},
      {false, "/etc/passwd", false},
      {false, "exports/Bericht.docx", false},
      {true, (data_dir / "exports" / "Bericht.docx").string(), false},
  };
  for (const Case& c : cases) {
    TestPlatform& p = c.chosen ? other : platform;
    // Emptied for each case, as the record is compared with exactly one path.
    p.opened_by_default.clear();
    Reply reply = dispatch(p, "open_path",
                           {{"path", c.path}, {"dir", (c.chosen ? chosen : data_dir).string()}});
    EXPECT_EQ(reply.ok, c.opened) << c.path << ": " << reply.error;
    if (c.opened) {
      EXPECT_EQ(p.opened_by_default, std::vector<std::string>{c.path}) << c.path;
    } else {
      EXPECT_EQ(reply.error, "Der Pfad liegt außerhalb des Datenordners.") << c.path;
      EXPECT_TRUE(p.opened_by_default.empty()) << c.path;
    }
  }
}

TEST_F(HostTest, OpenSiblingOpensOnlyExistingFilesBelowTheExecutable) {
  fs::path folder = platform.executable.parent_path();
  fs::create_directories(folder / "1.Orga");
  spit(folder / "handbuch.pdf", "%PDF");
  spit(folder / "1.Orga" / "Bestellung.docx", "PK");
  spit(temp.path() / "geheim.txt", "x");
  // The name lies below the folder but the link leads out of it, so the check has to look at the
  // target.
  fs::create_symlink(temp.path() / "geheim.txt", folder / "1.Orga" / "raus.txt");
  EXPECT_EQ(dispatch(platform, "open_sibling", {{"name", "handbuch.pdf"}}).value, true);
  EXPECT_EQ(dispatch(platform, "open_sibling", {{"name", "1.Orga/Bestellung.docx"}}).value, true);
  // A file that does not exist gives false, while a name that is not permitted gives an error.
  EXPECT_EQ(dispatch(platform, "open_sibling", {{"name", "fehlt.pdf"}}).value, false);
  // Any ".." is refused, even in "1.Orga/../handbuch.pdf", which would lead back to a permitted
  // file. So are "./", a double slash and a backslash.
  for (const char* name : {"../bin/handbuch.pdf", "1.Orga/../handbuch.pdf", "/etc/passwd", "..", "",
                           "1.Orga\\Bestellung.docx", "1.Orga//Bestellung.docx", "./handbuch.pdf",
                           "1.Orga/raus.txt"}) {
    Reply reply = dispatch(platform, "open_sibling", {{"name", name}});
    EXPECT_FALSE(reply.ok) << name;
    EXPECT_NE(reply.error.find("Ungültiger Dateiname"), std::string::npos) << name;
  }
  // The two permitted files and nothing else reached the opener.
  EXPECT_EQ(platform.opened_by_default,
            (std::vector<std::string>{(folder / "handbuch.pdf").string(),
                                      (folder / "1.Orga" / "Bestellung.docx").string()}));

  // A bare file name has an empty parent path, so there is no folder to search.
  platform.executable = "privanto";  // no parent folder
  Reply reply = dispatch(platform, "open_sibling", {{"name", "x"}});
  EXPECT_EQ(reply.error, "kein Verzeichnis");
}

}  // namespace
}  // namespace privanto::testing
