/*
 * Checks the texts made from system error numbers: common causes get a German sentence, others
 * keep the system's own, and the file follows after a colon if one is given. throw_os_error
 * carries the same text in a CommandError.
 */
#include "host/error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace privanto {
namespace {

TEST(ErrorText, NamesTheCauseInGermanAndTheFile) {
  const std::filesystem::path datei = "/home/anna/Dokumente/exports/TOM-Bericht.docx";
  const std::string wo = ": /home/anna/Dokumente/exports/TOM-Bericht.docx";
  const struct {
    int code;
    const char* text;
  } faelle[] = {
      {ENOSPC, "Kein Speicherplatz auf dem Gerät"},
      {EDQUOT, "Das Speicherkontingent ist ausgeschöpft"},
      {EACCES, "Zugriff verweigert"},
      {EPERM, "Vorgang nicht erlaubt"},
      {EROFS, "Das Laufwerk ist schreibgeschützt"},
      {ENOENT, "Datei oder Ordner nicht gefunden"},
      {EEXIST, "Die Datei gibt es bereits"},
      {EISDIR, "Das ist ein Ordner, keine Datei"},
      {ENOTDIR, "Das ist kein Ordner"},
      {EIO, "Ein-/Ausgabefehler beim Zugriff auf das Laufwerk"},
      {EXDEV, "Verschieben zwischen verschiedenen Laufwerken ist nicht möglich"},
      {ENAMETOOLONG, "Der Dateiname ist zu lang"},
  };
  // Each number is tried with and without a file; without one, no colon may be left at the end.
  for (const auto& fall : faelle) {
    EXPECT_EQ(os_error_message(fall.code, datei), fall.text + wo) << fall.code;
    EXPECT_EQ(os_error_message(fall.code), fall.text) << fall.code;
  }
}

TEST(ErrorText, KeepsTheSystemsTextAndNumberForRareCauses) {
  // ENODEV has no German text. The expected 19 is its number on Linux.
  EXPECT_EQ(os_error_message(ENODEV, "/media/usb/privanto-data.json"),
            "No such device (os error 19): /media/usb/privanto-data.json");
  EXPECT_THROW(
      {
        try {
          throw_os_error(ENOSPC, "/daten/privanto-data.json");
        } catch (const CommandError& e) {
          EXPECT_STREQ(e.what(), "Kein Speicherplatz auf dem Gerät: /daten/privanto-data.json");
          // Thrown on so that EXPECT_THROW sees it; the catch is there just to compare the text.
          throw;
        }
      },
      CommandError);
}

}  // namespace
}  // namespace privanto
