// The background thread behind sync_folder_later.
#include "platform/folder_sync.hpp"

#include <algorithm>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace rf {
namespace {

// Runs fsync on folders from one worker thread, so that callers hand over a path and go on.
// request() queues the path and starts the thread on first use, run() takes paths from the front,
// and wait() blocks until the queue is empty and no sync is in progress. One mutex guards the
// queue and both flags.
class folder_syncer {
  public:
    ~folder_syncer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        // run() returns only once the queue is empty, so this join also waits for folders still
        // queued. Without a request there is no thread to join.
        if (worker_.joinable()) worker_.join();
    }

    void request(const std::string& dir) {
        {
            std::lock_guard lock(mutex_);
            if (std::find(pending_.begin(), pending_.end(), dir) == pending_.end())
                pending_.push_back(dir);
            if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
        }
        wake_.notify_all();
    }

    void wait() {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return pending_.empty() && !busy_; });
    }

  private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
            if (pending_.empty()) return; // stopping, and nothing left to sync
            std::string dir = std::move(pending_.front());
            pending_.erase(pending_.begin());
            busy_ = true;
            // Disk work happens unlocked so that request() need not wait for it. busy_ covers the
            // path already off the queue; without it wait() could return mid-sync.
            lock.unlock();
            int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
            if (fd >= 0) {
                ::fsync(fd);
                ::close(fd);
            }
            lock.lock();
            busy_ = false;
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::string> pending_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

folder_syncer& syncer() {
    static folder_syncer s;
    return s;
}

} // namespace

void sync_folder_later(const std::string& dir) {
    syncer().request(dir);
}

void wait_for_folder_syncs() {
    syncer().wait();
}

} // namespace rf
