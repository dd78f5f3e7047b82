#include "shell/bridge.h"

#include <nlohmann/json.hpp>

#include <type_traits>
#include <variant>

#include "host/dispatch.h"
#include "host/json_text.h"
#include "shell/connection_error.h"
#include "shell/gobject_ptr.h"
#include "shell/scheme.h"

namespace privanto::shell {
namespace {

using nlohmann::json;

// A reply that can be answered later from the main loop. Its value is made in the bridge's own
// script context, which lives as long as the window: the context a message arrives in belongs
// to that message, and releasing it after a slow reply tore down a script engine while another
// was at work.
struct PendingReply {
  PendingReply(WebKitScriptMessageReply* message_reply, JSCContext* reply_context)
      : reply(webkit_script_message_reply_ref(message_reply)),
        context(JSC_CONTEXT(g_object_ref(reply_context))) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() {
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }

  void resolve(const json& value) const {
    GObjectPtr<JSCValue> result;
    if (value.is_string()) {
      // Large texts (a whole data file) go over without another JSON round.
      const auto& text = value.get_ref<const std::string&>();
      GBytes* bytes = g_bytes_new_static(text.data(), text.size());
      result.reset(jsc_value_new_string_from_bytes(context, bytes));
      g_bytes_unref(bytes);
    } else {
      result.reset(jsc_value_new_from_json(context, json_text(value).c_str()));
    }
    webkit_script_message_reply_return_value(reply, result.get());
  }

  void reject(const std::string& message) const {
    webkit_script_message_reply_return_error_message(reply, message.c_str());
  }

  WebKitScriptMessageReply* reply;
  JSCContext* context;
};

std::string text_property(JSCValue* object, const char* name) {
  GObjectPtr<JSCValue> value(jsc_value_object_get_property(object, name));
  if (!value || !jsc_value_is_string(value.get())) return "";
  GCharPtr text(jsc_value_to_string(value.get()));
  return text ? text.get() : "";
}

int int_property(JSCValue* object, const char* name) {
  GObjectPtr<JSCValue> value(jsc_value_object_get_property(object, name));
  return value && jsc_value_is_number(value.get()) ? jsc_value_to_int32(value.get()) : 0;
}

// A small message as JSON; long texts come as pieces and never pass through here.
json json_value(JSCValue* value) {
  GCharPtr text(jsc_value_to_json(value, 0));
  if (!text) return nullptr;
  json parsed = json::parse(text.get(), nullptr, false);
  return parsed.is_discarded() ? json(nullptr) : parsed;
}

// A piece's text as UTF-8 bytes, without another JSON round.
std::string piece_text(JSCValue* message) {
  GObjectPtr<JSCValue> text(jsc_value_object_get_property(message, "text"));
  if (!text || !jsc_value_is_string(text.get())) return "";
  GBytes* bytes = jsc_value_to_string_as_bytes(text.get());
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  std::string piece(data ? data : "", size);
  g_bytes_unref(bytes);
  return piece;
}

bool is_external_scheme(const std::string& url) {
  GCharPtr scheme(g_uri_parse_scheme(url.c_str()));
  if (!scheme) return false;
  std::string_view name(scheme.get());
  return name == "http" || name == "https" || name == "mailto" || name == "tel";
}

struct HttpFetch {
  std::unique_ptr<PendingReply> pending;
  SoupMessage* request;
  std::string url;
};

void on_http_done(GObject* session, GAsyncResult* result, gpointer data) {
  std::unique_ptr<HttpFetch> fetch(static_cast<HttpFetch*>(data));
  GError* error = nullptr;
  GBytes* body = soup_session_send_and_read_finish(SOUP_SESSION(session), result, &error);
  if (body == nullptr) {
    fetch->pending->reject(connection_failure(error));
    g_error_free(error);
  } else {
    gsize size = 0;
    const auto* bytes = static_cast<const char*>(g_bytes_get_data(body, &size));
    fetch->pending->resolve(json{{"status", soup_message_get_status(fetch->request)},
                                 {"url", fetch->url},
                                 {"body", std::string(bytes ? bytes : "", size)}});
    g_bytes_unref(body);
  }
  g_object_unref(fetch->request);
}

// A model server's reply, read in pieces up to this size.
constexpr gsize kModelReplyLimit = 8 * 1024 * 1024;

struct HttpPostCall {
  std::unique_ptr<PendingReply> pending;
  SoupMessage* request;
  GCancellable* cancellable;
  // Where the page's ticket finds the call while it runs; shared, so that a late callback
  // after the bridge is gone still finds the table.
  std::shared_ptr<ModelCalls> calls;
  std::string ticket;
  GInputStream* stream = nullptr;
  std::string body;
  ~HttpPostCall() {
    if (!ticket.empty()) {
      auto it = calls->find(ticket);
      if (it != calls->end() && it->second == cancellable) calls->erase(it);
    }
    if (stream) g_object_unref(stream);
    g_object_unref(cancellable);
    g_object_unref(request);
  }
};

void on_post_piece(GObject* stream, GAsyncResult* result, gpointer data) {
  std::unique_ptr<HttpPostCall> call(static_cast<HttpPostCall*>(data));
  GError* error = nullptr;
  GBytes* piece = g_input_stream_read_bytes_finish(G_INPUT_STREAM(stream), result, &error);
  if (piece == nullptr) {
    call->pending->reject(model_failure(error, kModelTimeoutSeconds));
    g_error_free(error);
    return;
  }
  gsize size = 0;
  const auto* bytes = static_cast<const char*>(g_bytes_get_data(piece, &size));
  if (size > 0) call->body.append(bytes, size);
  g_bytes_unref(piece);
  if (call->body.size() > kModelReplyLimit) {
    call->pending->reject("Die Antwort des Servers ist größer als 8 MB und wurde verworfen.");
    return;
  }
  if (size == 0) {
    call->pending->resolve(
        json{{"status", soup_message_get_status(call->request)}, {"body", call->body}});
    return;
  }
  GInputStream* input = call->stream;
  GCancellable* cancellable = call->cancellable;
  g_input_stream_read_bytes_async(input, 64 * 1024, G_PRIORITY_DEFAULT, cancellable, on_post_piece,
                                  call.release());
}

void on_post_sent(GObject* session, GAsyncResult* result, gpointer data) {
  std::unique_ptr<HttpPostCall> call(static_cast<HttpPostCall*>(data));
  GError* error = nullptr;
  call->stream = soup_session_send_finish(SOUP_SESSION(session), result, &error);
  if (call->stream == nullptr) {
    call->pending->reject(model_failure(error, kModelTimeoutSeconds));
    g_error_free(error);
    return;
  }
  GInputStream* input = call->stream;
  GCancellable* cancellable = call->cancellable;
  g_input_stream_read_bytes_async(input, 64 * 1024, G_PRIORITY_DEFAULT, cancellable, on_post_piece,
                                  call.release());
}

void on_folder_chosen(GtkNativeDialog* chooser, int response, gpointer data) {
  std::unique_ptr<PendingReply> pending(static_cast<PendingReply*>(data));
  json path = nullptr;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (GFile* folder = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(chooser))) {
      GCharPtr text(g_file_get_path(folder));
      if (text) path = text.get();
      g_object_unref(folder);
    }
  }
  pending->resolve(path);
  g_object_unref(chooser);
}

}  // namespace

Bridge::Bridge(WebKitWebView* view, WebKitUserContentManager* content, DesktopPlatform& platform,
               UrlAllowList allow_list)
    : view_(WEBKIT_WEB_VIEW(g_object_ref(view))),
      content_(WEBKIT_USER_CONTENT_MANAGER(g_object_ref(content))),
      platform_(platform),
      allow_list_(std::move(allow_list)),
      http_(
          soup_session_new_with_options("timeout", 30, "user-agent", "Kalvera-Privanto", nullptr)),
      model_http_(soup_session_new_with_options("timeout", kModelTimeoutSeconds, "idle-timeout", 0,
                                                "user-agent", "Kalvera-Privanto", nullptr)),
      reply_context_(jsc_context_new()) {
  webkit_user_content_manager_register_script_message_handler_with_reply(content_, kMessageHandler,
                                                                         nullptr);
  std::string signal = std::string("script-message-with-reply-received::") + kMessageHandler;
  message_handler_ = g_signal_connect(content_, signal.c_str(), G_CALLBACK(on_message), this);
  load_handler_ = g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  data_file_channel_ = std::make_unique<DataFileChannel>(view_, worker_, platform_);
}

// The bridge holds references to the view and its content manager, so both are still objects
// here even when the window went first; a disposed view has already dropped its handlers.
Bridge::~Bridge() {
  if (g_signal_handler_is_connected(content_, message_handler_)) {
    g_signal_handler_disconnect(content_, message_handler_);
  }
  if (g_signal_handler_is_connected(view_, load_handler_)) {
    g_signal_handler_disconnect(view_, load_handler_);
  }
  g_object_unref(http_);
  g_object_unref(model_http_);
  g_object_unref(reply_context_);
  g_object_unref(content_);
  g_object_unref(view_);
}

gboolean Bridge::on_message(WebKitUserContentManager*, JSCValue* message,
                            WebKitScriptMessageReply* reply, gpointer self) {
  static_cast<Bridge*>(self)->handle(message, reply);
  return TRUE;
}

void Bridge::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  if (event != WEBKIT_LOAD_STARTED) return;
  auto& bridge = *static_cast<Bridge*>(self);
  // Pieces of a call that a reload interrupted are never completed.
  bridge.protocol_.reset();
  // The new page names its data folder afresh; the old page's calls still queued (releasing
  // its lock) run first, with the folder they were made for.
  Platform& platform = bridge.platform_;
  bridge.worker_.post([&platform] { platform.data_folder().page_loaded(); });
}

void Bridge::handle(JSCValue* message, WebKitScriptMessageReply* reply) {
  // The message signal names no sender. Only the app's own page can be in this view (other
  // origins are never loaded and frames are forbidden), and this check keeps it so.
  if (!is_app_uri(webkit_web_view_get_uri(view_)) || !jsc_value_is_object(message)) {
    webkit_script_message_reply_return_error_message(reply, "Zugriff verweigert");
    return;
  }
  bridge::Action action;
  if (text_property(message, "op") == "chunk") {
    action = protocol_.piece(int_property(message, "call"), text_property(message, "key"),
                             int_property(message, "index"), piece_text(message));
  } else if (json value = json_value(message); value.is_object()) {
    action = protocol_.message(value);
  } else {
    // JSON has no form for half a surrogate pair, the one thing a page string can hold that
    // UTF-8 cannot.
    action = bridge::Reject{"Die Anfrage an den Host enthält ungültigen Text."};
  }
  std::visit(
      [&](auto& what) {
        using What = std::decay_t<decltype(what)>;
        if constexpr (std::is_same_v<What, bridge::PieceTaken>) {
          GObjectPtr<JSCValue> null(jsc_value_new_null(jsc_value_get_context(message)));
          webkit_script_message_reply_return_value(reply, null.get());
        } else if constexpr (std::is_same_v<What, bridge::Invoke>) {
          invoke(std::move(what), reply);
        } else if constexpr (std::is_same_v<What, bridge::Http>) {
          http_fetch(what, reply);
        } else if constexpr (std::is_same_v<What, bridge::HttpPost>) {
          http_post(what, reply);
        } else if constexpr (std::is_same_v<What, bridge::HttpCancel>) {
          http_cancel(what, reply);
        } else if constexpr (std::is_same_v<What, bridge::FolderDialog>) {
          open_folder_dialog(what, reply);
        } else if constexpr (std::is_same_v<What, bridge::OpenUrl>) {
          open_url(what, reply);
        } else {
          webkit_script_message_reply_return_error_message(reply, what.message.c_str());
        }
      },
      action);
}

void Bridge::invoke(bridge::Invoke call, WebKitScriptMessageReply* reply) {
  auto pending = std::make_shared<PendingReply>(reply, reply_context_);
  worker_.post([this, pending, call = std::move(call)]() mutable {
    auto result = std::make_shared<Reply>(dispatch(platform_, call.command, call.args));
    call.args = nullptr;  // a large argument is freed here, off the main loop
    // The reply and its JavaScript context belong to the main loop: the worker hands its
    // reference over, so the last one is never dropped (and the reply freed) on this thread.
    run_on_main_loop([pending = std::move(pending), result] {
      if (result->ok) {
        pending->resolve(result->value);
      } else {
        pending->reject(result->error);
      }
    });
  });
}

void Bridge::http_fetch(const bridge::Http& what, WebKitScriptMessageReply* reply) {
  auto pending = std::make_unique<PendingReply>(reply, reply_context_);
  const std::string& url = what.url;
  if (what.method != "GET") {
    pending->reject("Nur GET-Anfragen sind erlaubt");
    return;
  }
  if (!allow_list_.allows(url)) {
    pending->reject("Adresse nicht freigegeben: " + url);
    return;
  }
  SoupMessage* request = soup_message_new("GET", url.c_str());
  if (request == nullptr) {
    pending->reject("Ungültige Adresse: " + url);
    return;
  }
  // A redirect could lead off the allow-list; the page sees it as a non-OK answer instead.
  soup_message_add_flags(request, SOUP_MESSAGE_NO_REDIRECT);
  auto* fetch = new HttpFetch{std::move(pending), request, url};
  soup_session_send_and_read_async(http_, request, G_PRIORITY_DEFAULT, nullptr, on_http_done,
                                   fetch);
}

// A POST of the page's model requests: no Origin header, no cookies (the session keeps none),
// no redirects, nothing logged; the reply is capped.
void Bridge::http_post(const bridge::HttpPost& what, WebKitScriptMessageReply* reply) {
  auto pending = std::make_unique<PendingReply>(reply, reply_context_);
  SoupMessage* request = soup_message_new("POST", what.url.c_str());
  if (request == nullptr) {
    pending->reject("Ungültige Adresse: " + what.url);
    return;
  }
  soup_message_add_flags(request, SOUP_MESSAGE_NO_REDIRECT);
  SoupMessageHeaders* headers = soup_message_get_request_headers(request);
  for (const auto& [name, value] : what.headers) {
    soup_message_headers_replace(headers, name.c_str(), value.c_str());
  }
  GBytes* body = g_bytes_new(what.body.data(), what.body.size());
  soup_message_set_request_body_from_bytes(request, "application/json", body);
  g_bytes_unref(body);
  GCancellable* cancellable = g_cancellable_new();
  if (!what.ticket.empty()) (*model_calls_)[what.ticket] = cancellable;
  auto* call = new HttpPostCall{std::move(pending), request, cancellable, model_calls_,
                                what.ticket,        nullptr, {}};
  soup_session_send_async(model_http_, request, G_PRIORITY_DEFAULT, cancellable, on_post_sent,
                          call);
}

// The page gave up waiting: the connection is closed and the request's reply says so.
void Bridge::http_cancel(const bridge::HttpCancel& what, WebKitScriptMessageReply* reply) {
  auto it = model_calls_->find(what.ticket);
  if (it != model_calls_->end()) g_cancellable_cancel(it->second);
  PendingReply(reply, reply_context_).resolve(nullptr);
}

void Bridge::open_folder_dialog(const bridge::FolderDialog& what, WebKitScriptMessageReply* reply) {
  const std::string& title = what.title;
  GtkWindow* window = GTK_WINDOW(gtk_widget_get_root(GTK_WIDGET(view_)));
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      title.empty() ? "Ordner wählen" : title.c_str(), window,
      GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Auswählen", "_Abbrechen");
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  g_signal_connect(dialog, "response", G_CALLBACK(on_folder_chosen),
                   new PendingReply(reply, reply_context_));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void Bridge::open_url(const bridge::OpenUrl& what, WebKitScriptMessageReply* reply) {
  PendingReply pending(reply, reply_context_);
  const std::string& url = what.url;
  if (!is_external_scheme(url)) {
    pending.reject("Diese Adresse kann nicht geöffnet werden: " + url);
  } else if (!open_uri_with_desktop(url)) {
    pending.reject("Kein Programm zum Öffnen gefunden: " + url);
  } else {
    pending.resolve(nullptr);
  }
}

}  // namespace privanto::shell
