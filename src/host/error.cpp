/*
 * Builds the text for a system error number and throws it as a CommandError on request. Common
 * numbers have a fixed German sentence; the others fall back to the system's own text. The number
 * comes in as a parameter, so a caller can save errno before other calls change it, or pass a
 * constant as dispatch does with ENOMEM.
 */
#include "host/error.h"

#include <cerrno>
#include <cstring>

#include "host/text.h"

namespace privanto {
namespace {

const char* german_text(int errnum) {
  switch (errnum) {
    case ENOSPC:
      return "Kein Speicherplatz auf dem Gerät";
    case EDQUOT:
      return "Das Speicherkontingent ist ausgeschöpft";
    case EACCES:
      return "Zugriff verweigert";
    case EPERM:
      return "Vorgang nicht erlaubt";
    case EROFS:
      return "Das Laufwerk ist schreibgeschützt";
    case ENOENT:
      return "Datei oder Ordner nicht gefunden";
    case EEXIST:
      return "Die Datei gibt es bereits";
    case EISDIR:
      return "Das ist ein Ordner, keine Datei";
    case ENOTDIR:
      return "Das ist kein Ordner";
    case EIO:
      return "Ein-/Ausgabefehler beim Zugriff auf das Laufwerk";
    case EXDEV:
      return "Verschieben zwischen verschiedenen Laufwerken ist nicht möglich";
    case ENAMETOOLONG:
      return "Der Dateiname ist zu lang";
    case ENOMEM:
      return "Nicht genug Arbeitsspeicher";
    default:
      // Null tells os_error_message to use the system's text, so a new case above is enough to
      // translate another number.
      return nullptr;
  }
}

}  // namespace

std::string os_error_message(int errnum, const std::filesystem::path& path) {
  std::string text;
  if (const char* german = german_text(errnum)) {
    text = german;
  } else {
    char buffer[256];
    // GNU strerror_r may return a static string instead of filling the buffer.
    text = std::string(strerror_r(errnum, buffer, sizeof buffer)) + " (os error " +
           std::to_string(errnum) + ")";
  }
  // ENOENT for "/a/b" gives "Datei oder Ordner nicht gefunden: /a/b"; without a path the text ends
  // before the colon.
  if (!path.empty()) text += ": " + path_to_text(path);
  return text;
}

void throw_os_error(int errnum, const std::filesystem::path& path) {
  throw CommandError(os_error_message(errnum, path));
}

}  // namespace privanto
