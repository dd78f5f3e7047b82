// The page's way into the host: the script message handler behind __HOST__. It reads the
// page's messages (with their pieces) and hands each to the command worker, the HTTP client,
// the folder dialog or the URL opener.
#pragma once

#include <webkit/webkit.h>

#include <memory>

#include "host/bridge_protocol.h"
#include "shell/command_worker.h"
#include "shell/data_file_channel.h"
#include "shell/desktop_platform.h"
#include "shell/gobject_ptr.h"
#include "shell/http_client.h"
#include "shell/url_allowlist.h"

namespace privanto::shell {

inline constexpr const char* kMessageHandler = "privanto";

class Bridge {
 public:
  Bridge(WebKitWebView* view, WebKitUserContentManager* content, DesktopPlatform& platform,
         UrlAllowList allow_list);
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;
  ~Bridge();

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue* message,
                             WebKitScriptMessageReply* reply, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);

  void handle(JSCValue* message, WebKitScriptMessageReply* reply);
  void invoke(bridge::Invoke call, WebKitScriptMessageReply* reply);
  void open_folder_dialog(const bridge::FolderDialog& what, WebKitScriptMessageReply* reply);
  void open_url(const bridge::OpenUrl& what, WebKitScriptMessageReply* reply);

  GObjectPtr<WebKitWebView> view_;
  GObjectPtr<WebKitUserContentManager> content_;
  DesktopPlatform& platform_;
  HttpClient http_;
  // Where the values of every reply are made (see PendingReply).
  GObjectPtr<JSCContext> reply_context_;
  gulong message_handler_ = 0;
  gulong load_handler_ = 0;
  // Long string arguments arrive in pieces before their call.
  bridge::Protocol protocol_;
  // Destroyed after the worker, whose last jobs may still answer a save.
  std::unique_ptr<DataFileChannel> data_file_channel_;
  // Declared last: destroyed first, so queued commands finish while the rest still exists.
  CommandWorker worker_;
};

}  // namespace privanto::shell
