// Writes the pieces of a save to its descriptor on a thread of its own, in the order they came,
// so that the page makes the next piece while the kernel takes this one. Only a few pieces wait
// at a time; the first write error is kept, and nothing after it is written.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace privanto::extension {

class PieceWriter {
 public:
  // Starts writing to `fd`, which stays the caller's and open until the writer is gone.
  explicit PieceWriter(int fd);
  // Drops what still waits and stops.
  ~PieceWriter();
  PieceWriter(const PieceWriter&) = delete;
  PieceWriter& operator=(const PieceWriter&) = delete;

  // Queues a copy of the bytes, waiting while the queue is full. Returns the first write error
  // so far, empty when there is none; after an error the bytes are not queued.
  std::string add(const char* data, std::size_t size);
  // Waits until everything queued is written and stops; returns the first write error, empty
  // when all was written.
  std::string finish();
  // The bytes written; complete once finish() has returned.
  std::uint64_t written();

 private:
  void run();

  int fd_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> queued_;
  std::vector<std::string> spare_;  // written pieces' buffers, kept for the next ones
  bool closing_ = false;
  std::uint64_t written_ = 0;
  std::string fault_;
  std::thread thread_;  // started last, once everything above exists
};

}  // namespace privanto::extension
