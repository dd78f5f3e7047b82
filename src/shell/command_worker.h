// Runs the page's commands off the GTK main loop, one at a time in arrival order, so that file
// work never freezes the window and two saves never swap places.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace privanto::shell {

class CommandWorker {
 public:
  CommandWorker();
  CommandWorker(const CommandWorker&) = delete;
  CommandWorker& operator=(const CommandWorker&) = delete;
  // Finishes every queued job first: a save that was sent is never dropped at shutdown.
  ~CommandWorker();

  void post(std::function<void()> job);

 private:
  void loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::thread thread_;
};

// Runs `task` on the GTK main loop.
void run_on_main_loop(std::function<void()> task);

}  // namespace privanto::shell
