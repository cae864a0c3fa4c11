#pragma once
// A thread of its own for the slow searches of a tracker (a full-frame marker search, a picture
// recognition), so that the camera thread only follows what is known and never waits for them.
// One job at a time; the owner hands the job its own copy of the frame and collects the result
// a fixed number of frames later (wait() blocks only if the job is late), which keeps a run's
// results independent of the machine's speed.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace el::vision {

class SearchWorker {
 public:
  SearchWorker() = default;
  ~SearchWorker();
  SearchWorker(const SearchWorker&) = delete;
  SearchWorker& operator=(const SearchWorker&) = delete;

  // Runs `job` on the worker thread (started on first use). The previous job must have been
  // collected with wait().
  void start(std::function<void()> job);
  // Until the job handed to start() has finished; at once when there is none.
  void wait();
  // A job was started and not yet collected by wait().
  bool pending() const { return pending_; }
  // The job handed to start() has finished (wait() would not block).
  bool finished() const;
  // Wall time spent in jobs, seconds: the worker's load.
  double busySeconds() const;

 private:
  void run();

  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::function<void()> job_;
  bool hasJob_ = false, stop_ = false, pending_ = false;
  double busySeconds_ = 0;
};

}  // namespace el::vision
