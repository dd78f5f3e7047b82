#include "extension/piece_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace privanto::extension {
namespace {

// Enough to keep the disk busy while the page encodes; a save never holds much more than this
// beside its own text.
constexpr std::size_t kMaxQueued = 4;

// Writes all of `piece`; returns the bytes written, and sets `fault` if an error came.
std::uint64_t write_piece(int fd, const std::string& piece, std::string& fault) {
  const char* data = piece.data();
  std::size_t left = piece.size();
  std::uint64_t done = 0;
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      char buffer[256];
      // GNU strerror_r may return a static string instead of filling the buffer.
      fault = std::string("Schreiben fehlgeschlagen: ") + strerror_r(errno, buffer, sizeof buffer);
      break;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
    done += static_cast<std::uint64_t>(n);
  }
  return done;
}

}  // namespace

PieceWriter::PieceWriter(int fd) : fd_(fd), thread_([this] { run(); }) {}

PieceWriter::~PieceWriter() {
  {
    std::lock_guard lock(mutex_);
    queued_.clear();
    closing_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

std::string PieceWriter::add(const char* data, std::size_t size) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queued_.size() < kMaxQueued || !fault_.empty(); });
  if (!fault_.empty()) return fault_;
  std::string piece;
  if (!spare_.empty()) {
    piece = std::move(spare_.back());
    spare_.pop_back();
  }
  lock.unlock();
  piece.assign(data, size);
  lock.lock();
  queued_.push_back(std::move(piece));
  lock.unlock();
  changed_.notify_all();
  return {};
}

std::string PieceWriter::finish() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
  return fault_;
}

std::uint64_t PieceWriter::written() {
  std::lock_guard lock(mutex_);
  return written_;
}

void PieceWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !queued_.empty() || closing_; });
    if (queued_.empty() || !fault_.empty()) return;
    std::string piece = std::move(queued_.front());
    queued_.pop_front();
    const std::uint64_t start = written_;
    lock.unlock();
    std::string fault;
    std::uint64_t done = write_piece(fd_, piece, fault);
    // Only a hint that the kernel may start writing to disk now: the host's flush at the end
    // alone makes the save durable, and a file system without it simply flushes then.
    if (fault.empty() && done > 0) {
      ::sync_file_range(fd_, static_cast<off_t>(start), static_cast<off_t>(done),
                        SYNC_FILE_RANGE_WRITE);
    }
    piece.clear();
    lock.lock();
    written_ += done;
    if (!fault.empty()) fault_ = std::move(fault);
    spare_.push_back(std::move(piece));
    changed_.notify_all();
  }
}

}  // namespace privanto::extension
