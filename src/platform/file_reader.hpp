// Reading a small file whole, without ever blocking on it or reading it without bound.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>

namespace rf {

struct file_read {
    enum class outcome {
        read,      // `bytes` holds the whole file
        missing,   // there is no file of that name (a link to nothing counts as none)
        unreadable // it exists but could not be read in full: see `why` and `error`
    };
    outcome result = outcome::missing;
    std::string bytes;
    std::string why; // for an unreadable file, in plain words: "permission denied", ...
    int error = 0;   // errno where a system call failed, else 0
};

// The read(2) the reader uses; tests put a failing one in its place.
using read_call = std::function<ssize_t(int fd, void* buf, std::size_t n)>;

// Reads the file at `path` if it is a regular file of at most `limit` bytes. Opening never waits
// (a FIFO or a device answers at once and is refused, not read), and nothing past `limit` is
// read. A read that fails or ends before the size the file said it had makes the file unreadable.
file_read read_file_bounded(const std::string& path, std::size_t limit, const read_call& rd = {});

} // namespace rf
