// Web process extension: lets the application's own page read the data file and write a save
// straight into the temporary file the host opened, through the one descriptor the host lends
// for that load or save, so that the text never passes through the command bridge.
// The page gets window.__PRIVANTO_DATENDATEI__ with laden(dir) (the bytes), beginnen(dir),
// teil(bytes or text), abschliessen() and abbrechen(); nothing else of the file system is
// visible to it, and other pages get nothing at all.
#include <fcntl.h>
#include <gio/gunixfdlist.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webkit/webkit-web-process-extension.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "extension/piece_writer.h"
#include "shell/data_file_messages.h"
#include "shell/gobject_ptr.h"

namespace {

namespace msg = privanto::data_file_messages;
using privanto::shell::GBytesPtr;
using privanto::shell::GCharPtr;
using privanto::shell::GErrorPtr;
using privanto::shell::GObjectPtr;

constexpr const char* kAppPrefix = "privanto://app/";

// The one save this page has open.
struct Save {
  WebKitWebPage* page = nullptr;
  int fd = -1;
  std::unique_ptr<privanto::extension::PieceWriter> writer;
  std::string fault;  // the first fault of the page's own pieces; the save can then only be dropped
};

Save current;

// The two functions that settle a promise the page waits for.
struct Pending {
  GObjectPtr<JSCValue> resolve;
  GObjectPtr<JSCValue> reject;
};

// Owned by whoever settles the promise: the page call, then the callback of its message.
using PendingPtr = std::unique_ptr<Pending>;

void keep_settlers(JSCValue* resolve, JSCValue* reject, gpointer data) {
  auto* pending = static_cast<Pending*>(data);
  pending->resolve.reset(JSC_VALUE(g_object_ref(resolve)));
  pending->reject.reset(JSC_VALUE(g_object_ref(reject)));
}

// A new promise for the page; `pending` settles it.
JSCValue* new_promise(JSCContext* context, PendingPtr& pending) {
  pending = std::make_unique<Pending>();
  return jsc_value_new_promise(context, keep_settlers, pending.get());
}

void settle_with(PendingPtr pending, bool ok, JSCValue* value) {
  GObjectPtr<JSCValue> result(jsc_value_function_call(
      ok ? pending->resolve.get() : pending->reject.get(), JSC_TYPE_VALUE, value, G_TYPE_NONE));
}

// Settles with a text, or with null when `text` is null.
void settle(PendingPtr pending, bool ok, const char* text) {
  JSCContext* context = jsc_value_get_context(pending->resolve.get());
  GObjectPtr<JSCValue> value(text ? jsc_value_new_string(context, text)
                                  : jsc_value_new_null(context));
  settle_with(std::move(pending), ok, value.get());
}

// The host's answer to a message, with the error of a message that got none.
struct Answer {
  GObjectPtr<WebKitUserMessage> message;
  GErrorPtr error;
  const char* name() const { return message ? webkit_user_message_get_name(message.get()) : ""; }
};

Answer answer_of(GObject* source, GAsyncResult* result) {
  GError* error = nullptr;
  WebKitUserMessage* message =
      webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, &error);
  return Answer{GObjectPtr<WebKitUserMessage>(message), GErrorPtr(error)};
}

// Sends `message` (which the call takes) to the host; `done` gets `pending` back. Once the window
// has closed there is no one to send to: the page's call fails.
void send(WebKitUserMessage* message, GAsyncReadyCallback done, PendingPtr pending) {
  if (!current.page) {
    g_object_unref(g_object_ref_sink(message));
    settle(std::move(pending), false,
           "Das Fenster ist geschlossen; nichts wurde gelesen oder gespeichert.");
    return;
  }
  webkit_web_page_send_message_to_view(current.page, message, nullptr, done, pending.release());
}

// The page's directory argument as a message parameter.
GVariant* dir_parameter(JSCValue* dir) {
  GCharPtr text(jsc_value_is_string(dir) ? jsc_value_to_string(dir) : g_strdup(""));
  return g_variant_new_string(text.get());
}

// A failed answer's text: the host's German reason, or the message layer's own.
std::string answer_fault(const Answer& reply) {
  WebKitUserMessage* answer = reply.message.get();
  const GError* error = reply.error.get();
  if (!answer) return std::string("Keine Antwort vom Hauptprogramm: ") + error->message;
  GVariant* parameters = webkit_user_message_get_parameters(answer);
  if (parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE_STRING)) {
    return g_variant_get_string(parameters, nullptr);
  }
  return "Unbekannte Antwort vom Hauptprogramm";
}

void close_descriptor() {
  current.writer.reset();
  if (current.fd >= 0) ::close(current.fd);
  current.fd = -1;
}

void on_opened(GObject* source, GAsyncResult* result, gpointer data) {
  PendingPtr pending(static_cast<Pending*>(data));
  Answer answer = answer_of(source, result);
  bool opened = std::strcmp(answer.name(), msg::kOpened) == 0;
  if (opened) {
    GUnixFDList* fds = webkit_user_message_get_fd_list(answer.message.get());
    current.fd =
        fds && g_unix_fd_list_get_length(fds) == 1 ? g_unix_fd_list_get(fds, 0, nullptr) : -1;
    current.fault.clear();
    opened = current.fd >= 0;
    if (opened) current.writer = std::make_unique<privanto::extension::PieceWriter>(current.fd);
  }
  std::string fault = opened ? "" : answer_fault(answer);
  settle(std::move(pending), opened, fault.c_str());
}

// Reads everything behind `fd` from `offset` on; sets `fault` on an error.
void read_all(int fd, off_t offset, std::string& text, std::string& fault) {
  struct stat info;
  if (::fstat(fd, &info) == 0 && info.st_size > offset) {
    text.reserve(static_cast<std::size_t>(info.st_size - offset));
  }
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      fault = std::string("Lesen fehlgeschlagen: ") + g_strerror(errno);
      return;
    }
    if (n == 0) return;
    text.append(buffer, static_cast<std::size_t>(n));
    offset += n;
  }
}

void on_lent_for_reading(GObject* source, GAsyncResult* result, gpointer data) {
  PendingPtr pending(static_cast<Pending*>(data));
  Answer answer = answer_of(source, result);
  std::string fault;
  if (std::strcmp(answer.name(), msg::kNoFile) == 0) {
    settle(std::move(pending), true, nullptr);
    return;
  }
  if (std::strcmp(answer.name(), msg::kOpened) == 0) {
    GUnixFDList* fds = webkit_user_message_get_fd_list(answer.message.get());
    GVariant* parameters = webkit_user_message_get_parameters(answer.message.get());
    int fd = fds && g_unix_fd_list_get_length(fds) == 1 ? g_unix_fd_list_get(fds, 0, nullptr) : -1;
    off_t skip = parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE_UINT64)
                     ? static_cast<off_t>(g_variant_get_uint64(parameters))
                     : 0;
    std::string text;
    if (fd < 0) {
      fault = "Die Datendatei wurde nicht übergeben.";
    } else {
      read_all(fd, skip, text, fault);
      ::close(fd);
    }
    if (fault.empty()) {
      // The page gets the bytes as they are, copied into a Uint8Array of the engine's own
      // memory (it refuses memory from outside): it decodes the text itself and keeps what it
      // does not parse yet (the clients' snapshots) as bytes.
      JSCContext* context = jsc_value_get_context(pending->resolve.get());
      GObjectPtr<JSCValue> value(
          jsc_value_new_typed_array(context, JSC_TYPED_ARRAY_UINT8, text.size()));
      if (!text.empty()) {
        std::memcpy(jsc_value_typed_array_get_data(value.get(), nullptr), text.data(), text.size());
      }
      settle_with(std::move(pending), true, value.get());
      return;
    }
  } else {
    fault = answer_fault(answer);
  }
  settle(std::move(pending), false, fault.c_str());
}

JSCValue* load(JSCValue* dir, gpointer) {
  PendingPtr pending;
  JSCValue* promise = new_promise(jsc_context_get_current(), pending);
  send(webkit_user_message_new(msg::kLoad, dir_parameter(dir)), on_lent_for_reading,
       std::move(pending));
  return promise;
}

JSCValue* begin(JSCValue* dir, gpointer) {
  PendingPtr pending;
  JSCValue* promise = new_promise(jsc_context_get_current(), pending);
  if (current.fd >= 0) {
    settle(std::move(pending), false, "Es läuft bereits eine Speicherung.");
    return promise;
  }
  send(webkit_user_message_new(msg::kSaveBegin, dir_parameter(dir)), on_opened, std::move(pending));
  return promise;
}

// Hands one piece of the open save to its writer (the page yields between pieces): UTF-8 bytes in
// a Uint8Array, which the page encodes itself and which are written as they are, or text; throws
// on a fault, an earlier piece's write error included.
JSCValue* piece(JSCValue* value, gpointer) {
  JSCContext* context = jsc_context_get_current();
  if (current.fd < 0) {
    jsc_context_throw(context, "Keine Speicherung offen.");
    return jsc_value_new_undefined(context);
  }
  if (!current.fault.empty()) {
    // Nothing more is taken once a piece was refused.
  } else if (jsc_value_is_typed_array(value)) {
    if (jsc_value_typed_array_get_type(value) != JSC_TYPED_ARRAY_UINT8) {
      current.fault = "Die Daten sind keine Bytes.";
    } else {
      gsize size = 0;
      const auto* data = static_cast<const char*>(jsc_value_typed_array_get_data(value, &size));
      current.fault = current.writer->add(data, size);
    }
  } else {
    GBytesPtr bytes(jsc_value_to_string_as_bytes(value));
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    // A piece that yields no bytes held half of a surrogate pair (the page sends no empty text).
    current.fault =
        size == 0 ? "Die Daten enthalten ungültigen Text." : current.writer->add(data, size);
  }
  if (!current.fault.empty()) {
    jsc_context_throw(context, current.fault.c_str());
  }
  return jsc_value_new_undefined(context);
}

void on_committed(GObject* source, GAsyncResult* result, gpointer data) {
  PendingPtr pending(static_cast<Pending*>(data));
  Answer answer = answer_of(source, result);
  bool saved = std::strcmp(answer.name(), msg::kSaved) == 0;
  std::string fault = saved ? "" : answer_fault(answer);
  settle(std::move(pending), saved, fault.c_str());
}

void drop_on_host() {
  if (!current.page) return;
  webkit_web_page_send_message_to_view(
      current.page, webkit_user_message_new(msg::kSaveCancel, nullptr), nullptr, nullptr, nullptr);
}

JSCValue* commit(gpointer) {
  PendingPtr pending;
  JSCValue* promise = new_promise(jsc_context_get_current(), pending);
  if (current.fd < 0) {
    settle(std::move(pending), false, "Keine Speicherung offen.");
    return promise;
  }
  // Waits for the last pieces to reach the file.
  std::string fault = current.fault.empty() ? current.writer->finish() : current.fault;
  std::uint64_t written = current.writer->written();
  close_descriptor();
  if (!fault.empty()) {
    drop_on_host();
    settle(std::move(pending), false, fault.c_str());
    return promise;
  }
  send(webkit_user_message_new(msg::kSaveFinish, g_variant_new_uint64(written)), on_committed,
       std::move(pending));
  return promise;
}

JSCValue* drop(gpointer) {
  JSCContext* context = jsc_context_get_current();
  if (current.fd >= 0) {
    close_descriptor();
    drop_on_host();
  }
  return jsc_value_new_undefined(context);
}

void add_function(JSCContext* context, JSCValue* object, const char* name, GCallback callback,
                  guint parameters) {
  GObjectPtr<JSCValue> fn(parameters == 0
                              ? jsc_value_new_function(context, name, callback, nullptr, nullptr,
                                                       JSC_TYPE_VALUE, 0, G_TYPE_NONE)
                              : jsc_value_new_function(context, name, callback, nullptr, nullptr,
                                                       JSC_TYPE_VALUE, 1, JSC_TYPE_VALUE));
  jsc_value_object_set_property(object, name, fn.get());
}

// The page whose saves these are. GObject clears the pointer when the window closes, since the
// page's script may still be finishing a save then.
void watch_page(WebKitWebPage* page) {
  if (current.page == page) return;
  auto** slot = reinterpret_cast<gpointer*>(&current.page);
  if (current.page) g_object_remove_weak_pointer(G_OBJECT(current.page), slot);
  current.page = page;
  g_object_add_weak_pointer(G_OBJECT(page), slot);
}

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame,
                              gpointer) {
  if (!webkit_frame_is_main_frame(frame)) return;
  const char* uri = webkit_frame_get_uri(frame);
  if (!uri || !g_str_has_prefix(uri, kAppPrefix)) return;
  // A new page never finishes the old page's save.
  if (current.fd >= 0) {
    close_descriptor();
    drop_on_host();
  }
  watch_page(page);
  GObjectPtr<JSCContext> context(webkit_frame_get_js_context_for_script_world(frame, world));
  GObjectPtr<JSCValue> object(jsc_value_new_object(context.get(), nullptr, nullptr));
  add_function(context.get(), object.get(), "laden", G_CALLBACK(load), 1);
  add_function(context.get(), object.get(), "beginnen", G_CALLBACK(begin), 1);
  add_function(context.get(), object.get(), "teil", G_CALLBACK(piece), 1);
  add_function(context.get(), object.get(), "abschliessen", G_CALLBACK(commit), 0);
  add_function(context.get(), object.get(), "abbrechen", G_CALLBACK(drop), 0);
  jsc_context_set_value(context.get(), "__PRIVANTO_DATENDATEI__", object.get());
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_process_extension_initialize(
    WebKitWebProcessExtension*) {
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(on_window_object_cleared), nullptr);
}
