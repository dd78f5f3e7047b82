#include "shell/bridge.h"

#include <nlohmann/json.hpp>

#include <type_traits>
#include <variant>

#include "host/dispatch.h"
#include "shell/gobject_ptr.h"
#include "shell/scheme.h"

namespace privanto::shell {
namespace {

using nlohmann::json;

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
  GBytesPtr bytes(jsc_value_to_string_as_bytes(text.get()));
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
  return std::string(data ? data : "", size);
}

bool is_external_scheme(const std::string& url) {
  GCharPtr scheme(g_uri_parse_scheme(url.c_str()));
  if (!scheme) return false;
  std::string_view name(scheme.get());
  return name == "http" || name == "https" || name == "mailto" || name == "tel";
}

}  // namespace

Bridge::Bridge(WebKitWebView* view, WebKitUserContentManager* content, DesktopPlatform& platform,
               UrlAllowList allow_list)
    : view_(WEBKIT_WEB_VIEW(g_object_ref(view))),
      content_(WEBKIT_USER_CONTENT_MANAGER(g_object_ref(content))),
      platform_(platform),
      http_(std::move(allow_list)),
      reply_context_(jsc_context_new()) {
  webkit_user_content_manager_register_script_message_handler_with_reply(content_.get(),
                                                                         kMessageHandler, nullptr);
  std::string signal = std::string("script-message-with-reply-received::") + kMessageHandler;
  message_handler_ = g_signal_connect(content_.get(), signal.c_str(), G_CALLBACK(on_message), this);
  load_handler_ = g_signal_connect(view_.get(), "load-changed", G_CALLBACK(on_load_changed), this);
  data_file_channel_ = std::make_unique<DataFileChannel>(view_.get(), worker_, platform_);
}

// The bridge holds references to the view and its content manager, so both are still objects
// here even when the window went first; a disposed view has already dropped its handlers.
Bridge::~Bridge() {
  if (g_signal_handler_is_connected(content_.get(), message_handler_)) {
    g_signal_handler_disconnect(content_.get(), message_handler_);
  }
  if (g_signal_handler_is_connected(view_.get(), load_handler_)) {
    g_signal_handler_disconnect(view_.get(), load_handler_);
  }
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
  if (!is_app_uri(webkit_web_view_get_uri(view_.get())) || !jsc_value_is_object(message)) {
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
          http_.fetch(what, std::make_unique<PendingReply>(reply, reply_context_.get()));
        } else if constexpr (std::is_same_v<What, bridge::ModelRequest>) {
          http_.model_request(what, std::make_unique<PendingReply>(reply, reply_context_.get()));
        } else if constexpr (std::is_same_v<What, bridge::HttpCancel>) {
          // The page gave up waiting: the request's own reply says it was called off.
          http_.cancel(what.ticket);
          PendingReply(reply, reply_context_.get()).resolve(nullptr);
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
  auto pending = std::make_shared<PendingReply>(reply, reply_context_.get());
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

void Bridge::open_folder_dialog(const bridge::FolderDialog& what, WebKitScriptMessageReply* reply) {
  GtkWindow* window = GTK_WINDOW(gtk_widget_get_root(GTK_WIDGET(view_.get())));
  auto pending = std::make_shared<PendingReply>(reply, reply_context_.get());
  choose_folder(window, what.title, [pending](std::optional<std::string> folder) {
    pending->resolve(folder ? nlohmann::json(*folder) : nlohmann::json(nullptr));
  });
}

void Bridge::open_url(const bridge::OpenUrl& what, WebKitScriptMessageReply* reply) {
  PendingReply pending(reply, reply_context_.get());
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
