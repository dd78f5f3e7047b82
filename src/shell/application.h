// Start-up of the desktop application: the one window "main" with the page.
#pragma once

namespace privanto::shell {

// Reads the command line, then runs the application until its window is closed; returns the
// process exit status.
int run_application(int argc, char** argv);

}  // namespace privanto::shell
