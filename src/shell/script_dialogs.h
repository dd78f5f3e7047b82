// The page's alert, confirm and prompt as the application's own dialogs: titled "Kalvera
// Privanto", with German buttons, instead of the engine's "JavaScript - privanto://…".
#pragma once

#include <webkit/webkit.h>

namespace privanto::shell {

// Connects the view's script-dialog signal.
void use_own_script_dialogs(WebKitWebView* view);

}  // namespace privanto::shell
