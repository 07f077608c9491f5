// The bounded, non-blocking whole-file reader.
#include "platform/file_reader.hpp"

#include "platform/files.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rf {
namespace {

file_read unreadable(std::string why, int error = 0) {
    file_read r;
    r.result = file_read::outcome::unreadable;
    r.why = std::move(why);
    r.error = error;
    return r;
}

struct fd_closer {
    int fd;
    ~fd_closer() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

file_read read_file_bounded(const std::string& path, std::size_t limit, const read_call& rd) {
    // O_NONBLOCK: opening a FIFO with no writer, or a device, must not wait.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        int e = errno;
        if (e == ENOENT) return {}; // nothing there: a first launch
        return unreadable(error_words(e), e);
    }
    fd_closer closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return unreadable(error_words(errno), errno);
    if (S_ISDIR(st.st_mode)) return unreadable("it is a folder");
    if (!S_ISREG(st.st_mode)) return unreadable("it is not a regular file");
    if (st.st_size < 0 || static_cast<std::size_t>(st.st_size) > limit)
        return unreadable("it is larger than " + std::to_string(limit / (1024 * 1024)) + " MB");
    // A regular file does not block; reading on as usual.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);

    file_read out;
    out.result = file_read::outcome::read;
    out.bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // One byte more than the size is asked for, so that a file that grew is noticed.
    std::string extra(1, '\0');
    for (;;) {
        bool into_extra = got == out.bytes.size();
        char* at = into_extra ? extra.data() : out.bytes.data() + got;
        std::size_t want = into_extra ? 1 : out.bytes.size() - got;
        ssize_t n = rd ? rd(fd, at, want) : ::read(fd, at, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return unreadable("a read error (" + error_words(errno) + ")", errno);
        if (n == 0) break;
        if (into_extra) return unreadable("it changed while it was read");
        got += static_cast<std::size_t>(n);
    }
    if (got != out.bytes.size()) return unreadable("it ended before its size (a short read)");
    return out;
}

} // namespace rf
