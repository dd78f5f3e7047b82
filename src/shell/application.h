// Start-up of the desktop application: the one window "main" with the page.
#pragma once

namespace privanto::shell {

// Runs the application until its window is closed; returns the process exit status.
int run_application();

}  // namespace privanto::shell
