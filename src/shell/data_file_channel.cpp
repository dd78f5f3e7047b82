/*
 * Answers the load and save messages of the web view's page by lending it file descriptors. A
 * message arrives on the main loop, its file work is posted to the command worker, and the reply
 * is sent from the main loop again. A save spans two messages, begin and finish, so `open_` marks
 * it as taken in between and later begins queue up in `waiting_`. The LentSave is shared with the
 * posted jobs, and `alive_` tells late answers whether the channel's members may still be touched.
 */
#include "shell/data_file_channel.h"

#include <gio/gunixfdlist.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "host/error.h"
#include "shell/data_file_messages.h"

namespace privanto::shell {
namespace {

namespace msg = privanto::data_file_messages;

void reply_fault(WebKitUserMessage* message, const std::string& text) {
  webkit_user_message_send_reply(
      message, webkit_user_message_new(msg::kFailed, g_variant_new_string(text.c_str())));
}

// The directory argument as given; a NUL byte would name another folder.
std::optional<std::string> dir_of(WebKitUserMessage* message) {
  GVariant* parameters = webkit_user_message_get_parameters(message);
  // The type is checked first because g_variant_get_string accepts only string-like variants.
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE_STRING)) return std::nullopt;
  gsize length = 0;
  const char* text = g_variant_get_string(parameters, &length);
  return std::string(text, length);
}

}  // namespace

DataFileChannel::DataFileChannel(WebKitWebView* view, CommandWorker& worker, Platform& platform)
    : view_(WEBKIT_WEB_VIEW(g_object_ref(view))), worker_(worker), platform_(platform) {
  // The handlers get a bare `this`, so the destructor has to disconnect them.
  message_handler_ = g_signal_connect(view_, "user-message-received", G_CALLBACK(on_message), this);
  terminated_handler_ =
      g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_terminated), this);
  load_handler_ = g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
}

DataFileChannel::~DataFileChannel() {
  for (gulong* handler : {&message_handler_, &terminated_handler_, &load_handler_}) {
    // A handler may already be gone if the view was disposed earlier, and disconnecting an unknown
    // id makes GLib warn.
    if (g_signal_handler_is_connected(view_, *handler))
      g_signal_handler_disconnect(view_, *handler);
  }
  // Each queued begin still holds the reference taken in on_message, and the page still waits for
  // its answer.
  for (WebKitUserMessage* message : waiting_) {
    reply_fault(message, "Das Programm wird beendet.");
    g_object_unref(message);
  }
  *alive_ = false;
  // An open save is dropped by the LentSave itself once the worker lets go of it.
  g_object_unref(view_);
}

// Returning TRUE claims the message. The reply is sent after this handler has returned, so the
// message gets an extra reference, which load, begin or commit must release. A cancel gets no
// reply and therefore needs none.
gboolean DataFileChannel::on_message(WebKitWebView*, WebKitUserMessage* message, gpointer self) {
  auto* channel = static_cast<DataFileChannel*>(self);
  const char* name = webkit_user_message_get_name(message);
  if (std::strcmp(name, msg::kLoad) == 0) {
    channel->load(WEBKIT_USER_MESSAGE(g_object_ref(message)));
  } else if (std::strcmp(name, msg::kSaveBegin) == 0) {
    channel->begin(WEBKIT_USER_MESSAGE(g_object_ref(message)));
  } else if (std::strcmp(name, msg::kSaveFinish) == 0) {
    channel->commit(WEBKIT_USER_MESSAGE(g_object_ref(message)));
  } else if (std::strcmp(name, msg::kSaveCancel) == 0) {
    channel->drop();
  } else {
    return FALSE;
  }
  return TRUE;
}

void DataFileChannel::on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                    gpointer self) {
  static_cast<DataFileChannel*>(self)->drop();
}

void DataFileChannel::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  // A new page never finishes the old page's save.
  if (event == WEBKIT_LOAD_STARTED) static_cast<DataFileChannel*>(self)->drop();
}

// Takes ownership of `message`. Answers "geoeffnet" with the data file's descriptor and the
// length of its byte order mark, "keine-datei", or "fehler" with the reason.
void DataFileChannel::load(WebKitUserMessage* message) {
  auto dir = dir_of(message);
  if (!dir || dir->find('\0') != std::string::npos) {
    reply_fault(message, "Ungültiger Datenordner.");
    g_object_unref(message);
    return;
  }
  // The job captures the platform and the message but not `this`, so a load can be answered even
  // after the channel is gone.
  Platform& platform = platform_;
  worker_.post([&platform, message, dir = std::move(*dir)] {
    std::optional<LentRead> lent;
    std::string fault;
    try {
      // An empty name means that the page asked for no particular folder, which lend_data_file is
      // told with nullopt.
      lent = lend_data_file(platform, dir.empty() ? std::nullopt : std::optional<std::string>(dir));
    } catch (const CommandError& error) {
      fault = error.what();
    }
    // Three outcomes remain: a lent descriptor, no descriptor and no fault (there is no data
    // file), or the reason for a failure.
    run_on_main_loop([message, lent, fault] {
      if (lent) {
        GUnixFDList* fds = g_unix_fd_list_new_from_array(&lent->fd, 1);  // takes the descriptor
        webkit_user_message_send_reply(
            message, webkit_user_message_new_with_fd_list(msg::kOpened,
                                                          g_variant_new_uint64(lent->skip), fds));
      } else if (fault.empty()) {
        webkit_user_message_send_reply(message, webkit_user_message_new(msg::kNoFile, nullptr));
      } else {
        reply_fault(message, fault);
      }
      g_object_unref(message);
    });
  });
}

// Takes ownership of `message`.
void DataFileChannel::begin(WebKitUserMessage* message) {
  if (open_) {
    waiting_.push_back(message);
    return;
  }
  auto dir = dir_of(message);
  if (!dir || dir->find('\0') != std::string::npos) {
    reply_fault(message, "Ungültiger Datenordner.");
    g_object_unref(message);
    return;
  }
  // Set before the job is posted, so that a second begin arriving while the worker still opens the
  // file is queued.
  open_ = true;
  Platform& platform = platform_;
  // The copies of `save_` and `alive_` keep both objects in being until the job and its answer are
  // done.
  worker_.post([this, alive = alive_, &platform, message, save = save_, dir = std::move(*dir)] {
    int lent = -1;
    std::string fault;
    try {
      int fd = save->open(platform, dir.empty() ? std::nullopt : std::optional<std::string>(dir));
      // The page gets a duplicate, so closing its descriptor leaves the one held by the LentSave
      // open for commit.
      lent = ::dup(fd);
      if (lent < 0) throw_os_error(errno);
    } catch (const CommandError& error) {
      fault = error.what();
    }
    run_on_main_loop([this, alive, message, lent, fault] {
      if (lent >= 0) {
        GUnixFDList* fds = g_unix_fd_list_new_from_array(&lent, 1);  // takes the copy
        webkit_user_message_send_reply(
            message, webkit_user_message_new_with_fd_list(msg::kOpened, nullptr, fds));
      } else {
        reply_fault(message, fault);
        // The page is answered in either case, but `this` may only be used while the channel
        // exists.
        if (*alive) {
          open_ = false;
          next();
        }
      }
      g_object_unref(message);
    });
  });
}

// Takes ownership of `message`.
void DataFileChannel::commit(WebKitUserMessage* message) {
  GVariant* parameters = webkit_user_message_get_parameters(message);
  // Without an open save, or with a payload that is no uint64, the finish is refused before the
  // worker is involved.
  if (!open_ || !parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE_UINT64)) {
    reply_fault(message, "Keine Speicherung offen.");
    g_object_unref(message);
    return;
  }
  std::uint64_t size = g_variant_get_uint64(parameters);
  worker_.post([this, alive = alive_, message, save = save_, size] {
    std::string fault;
    try {
      save->commit(size);
    } catch (const CommandError& error) {
      fault = error.what();
    }
    run_on_main_loop([this, alive, message, fault] {
      if (fault.empty()) {
        webkit_user_message_send_reply(message, webkit_user_message_new(msg::kSaved, nullptr));
      } else {
        reply_fault(message, fault);
      }
      g_object_unref(message);
      if (!*alive) return;
      // The save is over whether it succeeded or failed, so the next waiting begin gets its turn.
      open_ = false;
      next();
    });
  });
}

void DataFileChannel::drop() {
  if (!open_) return;
  open_ = false;
  // Posted before next() can post another open: the worker keeps the order, so the old save is
  // aborted before the new one starts.
  worker_.post([save = save_] { save->abort(); });
  next();
}

void DataFileChannel::next() {
  if (open_ || waiting_.empty()) return;
  // The queue's reference passes to begin() along with the message.
  WebKitUserMessage* message = waiting_.front();
  waiting_.pop_front();
  begin(message);
}

}  // namespace privanto::shell
