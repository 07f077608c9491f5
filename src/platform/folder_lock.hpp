// An advisory lock on a file, held for as long as the lock object lives. In the browser the page
// holds the lock (one tab at a time saves) and says whether this game has it.
#pragma once

#include <string>

namespace rf {

class folder_lock {
  public:
    enum class outcome {
        held,       // this process holds the lock
        taken,      // another process holds it
        unavailable // the lock file could not be made or opened (see `error`)
    };

    folder_lock() = default;
    folder_lock(const folder_lock&) = delete;
    folder_lock& operator=(const folder_lock&) = delete;
    ~folder_lock() { release(); }

    // Makes `path` if it is not there and tries to lock it without waiting. (In the browser:
    // makes nothing, and is taken when the page says another tab holds its lock.)
    outcome acquire(const std::string& path);
    void release();
    bool held() const { return held_; }
    int error() const { return error_; }

  private:
    int fd_ = -1;
    bool held_ = false;
    int error_ = 0;
};

} // namespace rf
