// The host's half of loading and saving through lent descriptors: answers the web process
// extension's messages ("laden", "speichern-beginnen", "-abschliessen", "-abbrechen") with
// lend_data_file and the LentSave of src/host. File work runs on the command worker, so these
// and the bridge's commands keep one order. A save that is open when the web process dies or
// the page reloads is dropped, and a begin that arrives while one is open waits for it.
#pragma once

#include <webkit/webkit.h>

#include <deque>
#include <memory>

#include "host/lent_read.h"
#include "host/lent_save.h"
#include "host/platform.h"
#include "shell/command_worker.h"

namespace privanto::shell {

class DataFileChannel {
 public:
  DataFileChannel(WebKitWebView* view, CommandWorker& worker, Platform& platform);
  DataFileChannel(const DataFileChannel&) = delete;
  DataFileChannel& operator=(const DataFileChannel&) = delete;
  ~DataFileChannel();

 private:
  static gboolean on_message(WebKitWebView*, WebKitUserMessage* message, gpointer self);
  static void on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);

  void load(WebKitUserMessage* message);
  void begin(WebKitUserMessage* message);
  void commit(WebKitUserMessage* message);
  void drop();
  void next();

  WebKitWebView* view_;
  CommandWorker& worker_;
  Platform& platform_;
  // Used on the worker thread only.
  std::shared_ptr<LentSave> save_ = std::make_shared<LentSave>();
  // Main loop state: whether a save is open, and the begins that wait for it.
  bool open_ = false;
  std::deque<WebKitUserMessage*> waiting_;
  // Answers from the worker reach the main loop later; after the channel is gone they only
  // answer the page.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  gulong message_handler_ = 0, terminated_handler_ = 0, load_handler_ = 0;
};

}  // namespace privanto::shell
