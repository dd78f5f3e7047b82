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
    g_error_free(error);
    EXPECT_TRUE(text.starts_with(c.starts)) << text;
    EXPECT_TRUE(text.ends_with(" (Could not connect to 127.0.0.1)")) << text;
  }
}

}  // namespace
}  // namespace privanto::shell
