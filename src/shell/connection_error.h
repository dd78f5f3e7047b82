// What the user reads when a connection to a server fails.
#pragma once

#include <glib.h>

#include <string>

namespace privanto::shell {

// The reason in German (refused, host not found, TLS failure, time-out, …), followed by the
// system's own text in parentheses.
std::string connection_failure(const GError* error);

// The same for a model server, which may take its time but not longer than `timeout_seconds`:
// a time-out says that no answer came within it, a cancel that the request was called off.
std::string model_failure(const GError* error, unsigned timeout_seconds);

}  // namespace privanto::shell
