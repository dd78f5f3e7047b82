/*
 * Turns a GError into a German sentence by its domain and code, with the error's own message in
 * parentheses; model_failure words time-outs and cancels itself and leaves the rest to
 * connection_failure.
 */
#include "shell/connection_error.h"

#include <gio/gio.h>

namespace privanto::shell {

std::string connection_failure(const GError* error) {
  // Stays in place for an error that none of the branches matches. `error` must not be null, as
  // its domain is read directly.
  const char* reason = "Verbindung fehlgeschlagen";
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED)) {
    reason = "Verbindung abgelehnt: Unter dieser Adresse nimmt kein Dienst Anfragen an";
  } else if (error->domain == G_RESOLVER_ERROR) {
    reason = "Server nicht gefunden: Der Name der Adresse lässt sich nicht auflösen";
  } else if (error->domain == G_TLS_ERROR) {
    reason =
        "Sichere Verbindung (TLS) fehlgeschlagen: Das Zertifikat des Servers wird nicht "
        "anerkannt";
  } else if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
    reason = "Zeitüberschreitung: Der Server hat nicht rechtzeitig geantwortet";
  } else if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE) ||
             g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE)) {
    reason = "Server nicht erreichbar: Bitte die Netzwerkverbindung prüfen";
  }
  return std::string(reason) + " (" + (error->message ? error->message : "") + ")";
}

std::string model_failure(const GError* error, unsigned timeout_seconds) {
  // Tested before connection_failure, whose time-out text names no limit: with `timeout_seconds`
  // 600 the sentence starts with "Keine Antwort nach 600 s".
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
    return "Keine Antwort nach " + std::to_string(timeout_seconds) +
           " s: Das Modell hat die Anfrage nicht rechtzeitig beantwortet (" +
           (error->message ? error->message : "") + ")";
  }
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    return "Die Anfrage an das Modell wurde abgebrochen.";
  }
  return connection_failure(error);
}

}  // namespace privanto::shell
