// The lock file behind folder_lock: flock(2), which the system lets go of when the process ends,
// however it ends; in the browser, the page's answer.
#include "platform/folder_lock.hpp"

#include "platform/browser_page.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace rf {

#if defined(RF_BROWSER)

folder_lock::outcome folder_lock::acquire(const std::string&) {
    release();
    error_ = 0;
    if (browser_page::save_facts_now().lock_taken) {
        error_ = EWOULDBLOCK;
        return outcome::taken;
    }
    held_ = true;
    return outcome::held;
}

void folder_lock::release() {
    fd_ = -1; // there is no lock file
    held_ = false;
}

#else

folder_lock::outcome folder_lock::acquire(const std::string& path) {
    release();
    error_ = 0;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    int first_error = errno;
    // A lock file that is there already but not writable still locks.
    if (fd < 0 && (errno == EACCES || errno == EROFS))
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        error_ = first_error; // why it could not be made, not that it is not there
        return outcome::unavailable;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        int e = errno;
        ::close(fd);
        error_ = e;
        return e == EWOULDBLOCK ? outcome::taken : outcome::unavailable;
    }
    fd_ = fd;
    held_ = true;
    return outcome::held;
}

void folder_lock::release() {
    if (fd_ >= 0) ::close(fd_); // closing the last descriptor lets go of the lock
    fd_ = -1;
    held_ = false;
}

#endif

} // namespace rf
