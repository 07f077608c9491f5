// Writes a file's newest contents off the game's thread: whole or not at all, in order. In the
// browser, on the game's thread at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace rf {

// One writer serves one file. Every write replaces the file atomically: a temporary file beside
// the file (beside its target, when the file is a symbolic link) is written and synced, renamed
// over it, and the folder is synced. The file keeps its permission bits (a new one follows the
// umask) and a link stays a link. Contents handed over while a write is in flight are
// coalesced: only the newest is written next, so the file never goes back to older contents.
//
// A build for the browser has no threads, and its file system is in memory: there every call
// below does its work before it returns, each write is made (nothing is coalesced), and after
// each file written the page is told (browser_page::save_written), so that it copies the folder
// to the browser's storage.
class save_writer {
  public:
    struct status {
        std::uint64_t handed = 0;  // contents handed over so far
        std::uint64_t settled = 0; // the newest of them written or given up
        std::uint64_t written = 0; // the newest of them that is on disk (0: none yet)
        bool failing = false;      // the latest attempt failed; the file is as it was
        int error = 0;             // its errno
        bool copied = false;       // the copy asked for by keep_copy is made
        bool copy_failed = false;  // it could not be made
        int copy_error = 0;
        bool idle() const { return settled == handed; }
    };

    // `path` is the file; nothing is done until a call below asks for it.
    explicit save_writer(std::string path);
    ~save_writer(); // waits at most two seconds for a write in flight, then leaves it
    save_writer(const save_writer&) = delete;
    save_writer& operator=(const save_writer&) = delete;

    // Before anything else: clears the temporaries that writes cut short (a kill, a crash) left
    // beside the file.
    void sweep_temporaries();
    // Before the first write: keeps `bytes` as `copy_name` (a file name in the same folder),
    // and of the copies whose names start with `family`, only the newest `keep`. If the copy
    // cannot be made, nothing is written afterwards (status().copy_failed).
    void keep_copy(std::string bytes, std::string copy_name, std::string family, int keep);
    // Hands over the file's new contents; returns at once.
    void write(std::string bytes);
    // Waits until everything handed over is written (or failed), at most `limit`; true when the
    // writer is idle.
    bool wait(std::chrono::milliseconds limit);
    status state() const;

  private:
    struct shared;
    std::shared_ptr<shared> shared_;
};

} // namespace rf
