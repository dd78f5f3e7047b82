// What the user reads when a connection to a server fails.
#pragma once

#include <glib.h>

#include <string>

namespace privanto::shell {

// The reason in German (refused, host not found, TLS failure, time-out, …), followed by the
// system's own text in parentheses.
std::string connection_failure(const GError* error);

}  // namespace privanto::shell
