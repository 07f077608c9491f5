// Whole-file writes for the game's outputs, the append-only log, and standard input.
#include "platform/files.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace rf {
namespace {

// Why a path of this mode cannot be read or written as a file; null for a regular file.
const char* not_a_file(mode_t mode) {
    if (S_ISREG(mode)) return nullptr;
    if (S_ISDIR(mode)) return "it is a folder";
    if (S_ISFIFO(mode)) return "it is a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device";
    return "it is not a regular file";
}

bool fail(std::string* error, const std::string& path, const std::string& why) {
    if (error) *error = path + ": " + why;
    return false;
}

bool write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t w = ::write(fd, data.data(), data.size());
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return false;
        if (w == 0) {
            errno = EIO;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(w));
    }
    return true;
}

bool read_all(int fd, const std::string& name, std::string& out, std::string* error) {
    out.clear();
    char buf[65536];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(error, name, std::strerror(errno));
        if (n == 0) return true;
        out.append(buf, static_cast<std::size_t>(n));
    }
}

// New files get the mode the user's umask leaves of rw-rw-rw-, as a plain fopen would give.
mode_t file_mode() {
    static const mode_t mask = [] {
        mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }();
    return 0666 & ~mask;
}

} // namespace

bool read_standard_input(std::string& out, std::string* error) {
    return read_all(STDIN_FILENO, "standard input", out, error);
}

bool write_whole_file(const std::string& path, std::initializer_list<std::string_view> parts,
                      std::string* error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        if (const char* why = not_a_file(st.st_mode)) return fail(error, path, why);
    // A link is followed: the file it names gets the new content and the link stays a link.
    std::string target = path;
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec)) {
        auto real = std::filesystem::canonical(path, ec);
        if (!ec) target = real.string();
    }
    std::string tmp = target + ".tmp-XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) return fail(error, path, std::strerror(errno));
    bool ok = true;
    int err = 0;
    for (std::string_view part : parts)
        if (!write_all(fd, part)) {
            ok = false;
            err = errno;
            break;
        }
    if (ok && ::fchmod(fd, file_mode()) != 0) { /* mkstemp's owner-only mode will do */
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && std::rename(tmp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return fail(error, path, std::strerror(err));
    }
    return true;
}

bool output_path_usable(const std::string& path, std::string* error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        const char* why = not_a_file(st.st_mode);
        return why ? fail(error, path, why) : true;
    }
    const auto folder = std::filesystem::path(path).parent_path();
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
        return fail(error, path,
                    folder.string() + (std::filesystem::exists(folder, ec) ? " is not a folder"
                                                                           : " does not exist"));
    return true;
}

append_file::~append_file() {
    if (fd_ >= 0) ::close(fd_);
}

bool append_file::open(const std::string& path, std::string* error) {
    close(nullptr);
    path_ = path;
    error_.clear();
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        if (const char* why = not_a_file(st.st_mode)) return fail(error, path, why);
    int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, file_mode());
    if (fd < 0) return fail(error, path, std::strerror(errno));
    // The path may have changed between the look and the open.
    const char* why = ::fstat(fd, &st) != 0 ? std::strerror(errno) : not_a_file(st.st_mode);
    if (why) {
        ::close(fd);
        return fail(error, path, why);
    }
    fd_ = fd;
    return true;
}

bool append_file::append(std::string_view line) {
    if (fd_ < 0 || !error_.empty()) return false;
    std::string whole(line);
    whole += '\n';
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    if (write_all(fd_, whole)) return true;
    error_ = std::strerror(errno);
    if (end >= 0 && ::ftruncate(fd_, end) != 0) { /* the file may end in part of a line then */
    }
    return false;
}

bool append_file::close(std::string* error) {
    if (fd_ < 0) return true;
    if (::close(fd_) != 0 && error_.empty()) error_ = std::strerror(errno);
    fd_ = -1;
    if (error_.empty()) return true;
    return fail(error, path_, error_);
}

} // namespace rf
