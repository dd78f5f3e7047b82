#include "shell/application.h"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "host/dispatch.h"
#include "shell/assets.h"
#include "shell/bridge.h"
#include "shell/command_line.h"
#include "shell/config.h"
#include "shell/desktop_platform.h"
#include "shell/gobject_ptr.h"
#include "shell/scheme.h"
#include "shell/script_dialogs.h"

namespace privanto::shell {
namespace {

struct AppState {
  DesktopPlatform platform;
  bool automation = false;
  WebKitWebView* view = nullptr;
  GtkWindow* window = nullptr;
  bool closing = false;
  bool asking = false;
  std::unique_ptr<Bridge> bridge;
  bool failed = false;
  // The folder of the web process extension (the lent-descriptor save), when it is installed.
  std::string extensions;
  StartOptions options;
};

void fail_start(AppState& state, GApplication* app, const char* why) {
  std::fprintf(stderr, "Kalvera Privanto kann nicht starten: %s\n", why);
  state.failed = true;
  g_application_quit(app);
}

gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                       WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // External links reach the system browser through the click hook; nothing opens here.
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(navigation);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (!is_app_uri(uri)) {
      g_warning("Navigation verweigert: %s", uri ? uri : "(leer)");
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  }
  return FALSE;
}

gboolean destroy_window(gpointer data) {
  auto& state = *static_cast<AppState*>(data);
  if (!state.window) return G_SOURCE_REMOVE;
  // The bridge's signal handlers belong to the view and its content manager: disconnect them
  // while both still exist. Commands already queued finish here.
  state.bridge.reset();
  gtk_window_destroy(std::exchange(state.window, nullptr));
  return G_SOURCE_REMOVE;
}

// Lets the page's unload handlers release the multi-user lock; the window goes a moment later,
// when their last messages have reached the host, or after two seconds if the page does not
// answer.
void close_now(AppState& state) {
  if (state.closing) return;
  state.closing = true;
  webkit_web_view_try_close(state.view);
  g_timeout_add(2000, destroy_window, &state);
}

// While the page's question about unsaved changes is open, the window stays; a page that has
// stopped answering cannot ask anything, so the window then closes.
gboolean watch_unresponsive_page(gpointer data) {
  auto& state = *static_cast<AppState*>(data);
  if (!state.asking) return G_SOURCE_REMOVE;
  if (webkit_web_view_get_is_web_process_responsive(state.view)) return G_SOURCE_CONTINUE;
  state.asking = false;
  close_now(state);
  return G_SOURCE_REMOVE;
}

void on_close_answer(GObject* view, GAsyncResult* result, gpointer data) {
  auto& state = *static_cast<AppState*>(data);
  if (!state.asking) return;
  state.asking = false;
  GError* error = nullptr;
  GObjectPtr<JSCValue> answer(
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error));
  // A page that cannot answer (not loaded, or broken) has nothing to keep.
  GErrorPtr failure(error);
  bool stay = false;
  if (answer) {
    GCharPtr text(jsc_value_is_string(answer.get()) ? jsc_value_to_string(answer.get()) : nullptr);
    stay = text && std::string_view(text.get()) == "bleiben";
  }
  if (!stay) close_now(state);
}

// Closing first asks the page whether unsaved changes are to be saved, discarded or kept open.
gboolean on_close_request(GtkWindow*, gpointer data) {
  auto& state = *static_cast<AppState*>(data);
  if (state.closing || state.asking) return TRUE;
  state.asking = true;
  webkit_web_view_call_async_javascript_function(
      state.view,
      "return typeof window.PRIVANTO_SCHLIESSEN === 'function' ? "
      "await window.PRIVANTO_SCHLIESSEN() : 'schliessen';",
      -1, nullptr, nullptr, nullptr, nullptr, on_close_answer, &state);
  g_timeout_add(3000, watch_unresponsive_page, &state);
  return TRUE;
}

void on_page_closed(WebKitWebView*, gpointer data) {
  g_timeout_add(200, destroy_window, data);
}

// The page's title (module, company, the mark of unsaved edits) is the window's.
void on_title_changed(WebKitWebView* view, GParamSpec*, gpointer data) {
  const char* title = webkit_web_view_get_title(view);
  gtk_window_set_title(GTK_WINDOW(data), title && *title ? title : config::kWindowTitle);
}

WebKitWebView* create_view_for_automation(WebKitAutomationSession*, gpointer data) {
  return static_cast<AppState*>(data)->view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "Kalvera Privanto");
  webkit_application_info_set_version(info, config::kVersionMajor, config::kVersionMinor,
                                      config::kVersionPatch);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(create_view_for_automation), data);
}

void on_initialize_extensions(WebKitWebContext* context, gpointer data) {
  auto& state = *static_cast<AppState*>(data);
  webkit_web_context_set_web_process_extensions_directory(context, state.extensions.c_str());
}

// Loads the data file extension from "extensions" beside the executable (the build folder) or
// from its installed place relative to the executable's folder, if it is there; without it the
// page loads and saves through the command bridge (and says so on its console).
void use_data_file_extension(AppState& state, WebKitWebContext* context) {
  std::error_code error;
  const std::filesystem::path beside = state.platform.executable_path().parent_path();
  std::filesystem::path folder;
  for (const auto& candidate : {beside / "extensions", beside / config::kInstalledExtensions}) {
    if (std::filesystem::exists(candidate / "libprivanto-seite.so", error)) {
      folder = candidate.lexically_normal();
      break;
    }
  }
  if (folder.empty()) return;
  state.extensions = folder.string();
  g_signal_connect(context, "initialize-web-process-extensions",
                   G_CALLBACK(on_initialize_extensions), &state);
  webkit_web_context_add_path_to_sandbox(context, state.extensions.c_str(), TRUE);
}

// The usual size, made smaller where the first monitor is smaller (a 1366 × 768 laptop), with
// room for the desktop's bars; never below the smallest size the page is made for.
std::pair<int, int> first_window_size() {
  int width = config::kWindowWidth;
  int height = config::kWindowHeight;
  GdkDisplay* display = gdk_display_get_default();
  GListModel* monitors = display != nullptr ? gdk_display_get_monitors(display) : nullptr;
  if (monitors != nullptr && g_list_model_get_n_items(monitors) > 0) {
    GObjectPtr<GdkMonitor> monitor(GDK_MONITOR(g_list_model_get_item(monitors, 0)));
    GdkRectangle area{};
    gdk_monitor_get_geometry(monitor.get(), &area);
    width = std::clamp(area.width - 64, config::kMinimumWidth, config::kWindowWidth);
    height = std::clamp(area.height - 96, config::kMinimumHeight, config::kWindowHeight);
  }
  return {width, height};
}

void on_activate(GtkApplication* app, gpointer data) {
  auto& state = *static_cast<AppState*>(data);
  // A second start of the program activates this one: it shows the window it has, since a
  // second window on the same data would save over this one's changes.
  if (state.window) {
    std::fprintf(stderr, "Kalvera Privanto läuft bereits: das vorhandene Fenster wird gezeigt.\n");
    gtk_window_present(state.window);
    return;
  }
  auto bridge_script = assets::find("bridge.js");
  if (!bridge_script || !assets::find("/index.html")) {
    fail_start(state, G_APPLICATION(app), "die eingebetteten Seitendateien fehlen");
    return;
  }

  WebKitWebContext* context = webkit_web_context_get_default();
  register_app_scheme(context);
  use_data_file_extension(state, context);
  if (state.automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), &state);
  }

  GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  WebKitUserScript* script =
      webkit_user_script_new(bridge_script->bytes.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content.get(), script);
  webkit_user_script_unref(script);
  // A data folder given on the command line holds for this run; the page reads it first.
  if (!state.options.data_dir.empty()) {
    std::string start =
        "Object.defineProperty(window, '__PRIVANTO_START__', { value: Object.freeze(" +
        nlohmann::json{{"datenOrdner", state.options.data_dir}}.dump() + ") });";
    WebKitUserScript* options =
        webkit_user_script_new(start.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content.get(), options);
    webkit_user_script_unref(options);
  }

  GObjectPtr<WebKitSettings> settings(webkit_settings_new());
  webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), FALSE);
  webkit_settings_set_allow_file_access_from_file_urls(settings.get(), FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(settings.get(), FALSE);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings.get(), state.automation);

  state.view = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content.get(),
      "settings", settings.get(), "is-controlled-by-automation", state.automation, nullptr));
  g_signal_connect(state.view, "decide-policy", G_CALLBACK(decide_policy), nullptr);
  use_own_script_dialogs(state.view);

  g_signal_connect(state.view, "close", G_CALLBACK(on_page_closed), &state);

  GtkWidget* window = gtk_application_window_new(app);
  state.window = GTK_WINDOW(window);
  g_signal_connect(window, "close-request", G_CALLBACK(on_close_request), &state);
  gtk_widget_set_name(window, "main");
  gtk_window_set_title(GTK_WINDOW(window), config::kWindowTitle);
  g_signal_connect(state.view, "notify::title", G_CALLBACK(on_title_changed), window);
  const auto [width, height] = first_window_size();
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  gtk_window_set_resizable(GTK_WINDOW(window), TRUE);
  gtk_widget_set_size_request(GTK_WIDGET(state.view), config::kMinimumWidth,
                              config::kMinimumHeight);
  gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(state.view));
  state.platform.set_window(GTK_WINDOW(window));

  std::vector<std::string> patterns(std::begin(config::kHttpAllowList),
                                    std::end(config::kHttpAllowList));
  state.bridge = std::make_unique<Bridge>(state.view, content.get(), state.platform,
                                          UrlAllowList(std::move(patterns)));

  webkit_web_view_load_uri(state.view, kStartUrl);
  gtk_window_present(GTK_WINDOW(window));
}

}  // namespace

int run_application(int argc, char** argv) {
  int exit_status = 0;
  std::optional<StartOptions> options = parse_command_line(argc, argv, exit_status);
  if (!options) return exit_status;
  g_set_prgname("privanto");
  g_set_application_name(config::kWindowTitle);
  if (!gtk_init_check()) {
    std::fprintf(stderr,
                 "Kalvera Privanto kann nicht starten: keine grafische Anzeige verfügbar "
                 "(DISPLAY oder WAYLAND_DISPLAY).\n");
    return 1;
  }
  // A command table that registers a name twice stops the start here, not a later call.
  try {
    command_table();
  } catch (const std::logic_error& error) {
    std::fprintf(stderr, "Kalvera Privanto kann nicht starten: %s\n", error.what());
    return 1;
  }
  AppState state;
  state.options = std::move(*options);
  const char* automation = std::getenv("PRIVANTO_AUTOMATION");
  state.automation = automation != nullptr && std::strcmp(automation, "1") == 0;

  // One instance per user session: a second start only brings this window to the front. Without
  // a session bus GApplication runs as a single non-unique instance; the lock file then keeps a
  // second one from writing.
  gtk_window_set_default_icon_name(config::kAppId);
  GObjectPtr<GtkApplication> app(gtk_application_new(config::kAppId, G_APPLICATION_DEFAULT_FLAGS));
  g_signal_connect(app.get(), "activate", G_CALLBACK(on_activate), &state);
  // The options were read above; GApplication gets none of them.
  int status = g_application_run(G_APPLICATION(app.get()), 0, nullptr);
  state.bridge.reset();
  return state.failed ? 1 : status;
}

}  // namespace privanto::shell
