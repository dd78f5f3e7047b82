/*
 * Turns GLib errors into the German messages shown for failed connections and failed model
 * requests. Both functions choose their text by the error's domain and code; model_failure has its
 * own wording for a time-out and a cancellation, and gives connection_failure's text for a refused
 * connection.
 */
#include "shell/connection_error.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

namespace privanto::shell {
namespace {

TEST(ConnectionFailure, SaysInGermanWhatFailedAndKeepsTheSystemsText) {
  struct Case {
    GQuark domain;
    int code;
    const char* starts;
  };
  // The last row is the general case: its start ends at the open bracket, so what follows there is
  // left unchecked.
  const Case cases[] = {
      {G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, "Verbindung abgelehnt: "},
      {G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, "Server nicht gefunden: "},
      {G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, "Sichere Verbindung (TLS) fehlgeschlagen: "},
      {G_IO_ERROR, G_IO_ERROR_TIMED_OUT, "Zeitüberschreitung: "},
      {G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE, "Server nicht erreichbar: "},
      {G_IO_ERROR, G_IO_ERROR_FAILED, "Verbindung fehlgeschlagen ("},
  };
  for (const auto& c : cases) {
    GError* error = g_error_new_literal(c.domain, c.code, "Could not connect to 127.0.0.1");
    std::string text = connection_failure(error);
    // The text is a std::string with its own characters, so the error can be freed before the
    // checks.
    g_error_free(error);
    EXPECT_TRUE(text.starts_with(c.starts)) << text;
    EXPECT_TRUE(text.ends_with(" (Could not connect to 127.0.0.1)")) << text;
  }
}

TEST(ModelFailure, NamesTheTimeOutAndOtherwiseSaysWhatTheConnectionDid) {
  GError* slow = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_TIMED_OUT, "Socket I/O timed out");
  EXPECT_EQ(model_failure(slow, 120),
            "Keine Antwort nach 120 s: Das Modell hat die Anfrage nicht rechtzeitig beantwortet "
            "(Socket I/O timed out)");
  g_error_free(slow);
  GError* cancelled =
      g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CANCELLED, "Operation was cancelled");
  // A cancellation drops both the system's text and the 120 seconds.
  EXPECT_EQ(model_failure(cancelled, 120), "Die Anfrage an das Modell wurde abgebrochen.");
  g_error_free(cancelled);
  GError* refused = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, "refused");
  // Comparing with the other function keeps its wording out of this test.
  EXPECT_EQ(model_failure(refused, 120), connection_failure(refused));
  g_error_free(refused);
}

}  // namespace
}  // namespace privanto::shell
