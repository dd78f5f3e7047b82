// The engine's own floor: a bare GTK 4 + WebKitGTK window loading an empty page, drivable by
// WebKitWebDriver exactly like the application.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

// Activation builds one window around one web view and keeps that view here, so that an automation
// session announced by the default context can be handed the same view.
static WebKitWebView* view;

static WebKitWebView* create_view(WebKitAutomationSession* session, gpointer data) {
  (void)session;
  (void)data;
  // Every request for a browsing context gets the existing view; no second window is opened.
  return view;
}

static void automation_started(WebKitWebContext* context, WebKitAutomationSession* session,
                               gpointer data) {
  (void)context;
  (void)data;
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "Bare");
  webkit_automation_session_set_application_info(session, info);
  // The session holds its own reference, so the local one is released.
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(create_view), NULL);
}

static void activate(GtkApplication* app, gpointer data) {
  (void)data;
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started", G_CALLBACK(automation_started), NULL);
  // Both properties can only be set at construction, and WebKit expects a view handed to a session
  // to be controlled by automation.
  view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                      "is-controlled-by-automation", TRUE, NULL));
  GtkWidget* window = gtk_application_window_new(app);
  gtk_window_set_default_size(GTK_WINDOW(window), 1320, 880);
  gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(view));
  webkit_web_view_load_html(view, "<!DOCTYPE html><title>Bare</title><p>leer</p>", "about:blank");
  gtk_window_present(GTK_WINDOW(window));
}

int main(void) {
  // Non-unique, so each launch activates in its own process instead of waking a running instance.
  GtkApplication* app = gtk_application_new("de.kalvera.Bare", G_APPLICATION_NON_UNIQUE);
  g_signal_connect(app, "activate", G_CALLBACK(activate), NULL);
  // Without arguments, GApplication parses no command-line options.
  int status = g_application_run(G_APPLICATION(app), 0, NULL);
  g_object_unref(app);
  return status;
}
