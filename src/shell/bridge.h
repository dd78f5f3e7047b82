// The page's way into the host: the script message handler behind __HOST__, which runs the
// command table, the allow-listed HTTP client, the folder dialog and the URL opener.
#pragma once

#include <libsoup/soup.h>
#include <webkit/webkit.h>

#include <map>
#include <memory>
#include <string>

#include "host/bridge_protocol.h"
#include "shell/command_worker.h"
#include "shell/data_file_channel.h"
#include "shell/desktop_platform.h"
#include "shell/url_allowlist.h"

namespace privanto::shell {

inline constexpr const char* kMessageHandler = "privanto";
// How long a model server may stay silent before its request fails.
inline constexpr unsigned kModelTimeoutSeconds = 120;
// The model requests still running, by the page's ticket.
using ModelCalls = std::map<std::string, GCancellable*>;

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
  void http_post(const bridge::HttpPost& what, WebKitScriptMessageReply* reply);
  void http_cancel(const bridge::HttpCancel& what, WebKitScriptMessageReply* reply);
  void http_fetch(const bridge::Http& what, WebKitScriptMessageReply* reply);
  void open_folder_dialog(const bridge::FolderDialog& what, WebKitScriptMessageReply* reply);
  void open_url(const bridge::OpenUrl& what, WebKitScriptMessageReply* reply);

  WebKitWebView* view_;
  WebKitUserContentManager* content_;
  DesktopPlatform& platform_;
  UrlAllowList allow_list_;
  SoupSession* http_;
  // Model servers answer slowly and are not on the allow-list: their own session, with a
  // time-out of its own.
  SoupSession* model_http_;
  // Where the values of every reply are made (see PendingReply).
  JSCContext* reply_context_;
  std::shared_ptr<ModelCalls> model_calls_ = std::make_shared<ModelCalls>();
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
