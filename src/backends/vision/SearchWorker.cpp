/*
 * Runs jobs one at a time on a thread that the first start() creates. start() stores a job and
 * wakes run(), which executes it with the mutex released, adds its duration and signals done_ for
 * wait(). hasJob_ stays true until the job has ended, while pending_ is the owner's own flag, used
 * without the lock.
 */
#include "backends/vision/SearchWorker.h"

#include <chrono>

namespace el::vision {

SearchWorker::~SearchWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void SearchWorker::start(std::function<void()> job) {
  wait();
  if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = std::move(job);
    hasJob_ = true;
  }
  pending_ = true;
  wake_.notify_one();
}

void SearchWorker::wait() {
  if (!pending_) return;
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return !hasJob_; });
  pending_ = false;
}

bool SearchWorker::finished() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return !hasJob_;
}

double SearchWorker::busySeconds() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return busySeconds_;
}

void SearchWorker::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || hasJob_; });
    // Stopping wins over a queued job, which is then dropped; a job already running ends first,
    // because the destructor joins the thread.
    if (stop_) return;
    std::function<void()> job = std::move(job_);
    lock.unlock();
    auto t0 = std::chrono::steady_clock::now();
    try {
      job();
    } catch (...) {
      // A search that fails (OpenCV throws on what it cannot take) finds nothing; the owner
      // reads an empty result and the camera thread goes on.
    }
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    lock.lock();
    busySeconds_ += s;
    hasJob_ = false;
    done_.notify_all();
  }
}

}  // namespace el::vision
