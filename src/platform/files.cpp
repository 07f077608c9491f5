// Whole-file writes for the game's outputs, the append-only log, and standard input.
#include "platform/files.hpp"

#include <atomic>
#include <cerrno>
#include <climits>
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

int sync_folder(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int e = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    // Some file systems cannot sync a folder; the rename is done all the same.
    return e == EINVAL || e == EBADF ? 0 : e;
}

// A temporary file `base`.tmp-XXXXXX, made new (never one that is there). The characters come
// from the process and a counter, so that two games never pick the same name and no random
// number is drawn.
int make_temporary(const std::string& base, mode_t mode, std::string& name) {
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static std::atomic<unsigned> counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned long v = static_cast<unsigned long>(::getpid()) * 7919ul + counter++ * 104729ul;
        std::string tag;
        for (std::size_t i = 0; i < temp_tag_length; ++i, v /= 62)
            tag += digits[v % 62];
        name = base + ".tmp-" + tag;
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

bool read_standard_input(std::string& out, std::string* error) {
    return read_all(STDIN_FILENO, "standard input", out, error);
}

std::string folder_of(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string resolve_links(std::string p) {
    for (int hops = 0; hops < 40; ++hops) {
        char buf[PATH_MAX];
        ssize_t n = ::readlink(p.c_str(), buf, sizeof buf);
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buf) return p;
        std::string to(buf, static_cast<std::size_t>(n));
        p = to.front() == '/' ? to : folder_of(p) + "/" + to;
    }
    return p;
}

std::string error_words(int error) {
    std::string s = std::strerror(error);
    if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z') s[0] = static_cast<char>(s[0] - 'A' + 'a');
    return s;
}

int replace_file(const std::string& target, std::initializer_list<std::string_view> parts,
                 replace_options options) {
    struct stat st {};
    bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    bool keep = exists && options.keep_mode;
    std::string tmp;
    // A new file gets the umask's bits; a kept one gets its own back below.
    int fd = make_temporary(target, keep ? 0600 : 0666, tmp);
    if (fd < 0) return errno;
    int e = 0;
    for (std::string_view part : parts)
        if (e == 0 && !write_all(fd, part)) e = errno;
    if (e == 0 && keep) {
        if (::geteuid() == 0 && (st.st_uid != 0 || st.st_gid != 0) &&
            ::fchown(fd, st.st_uid, st.st_gid) != 0)
            e = errno;
        if (e == 0 && ::fchmod(fd, st.st_mode & 07777) != 0) e = errno;
    }
    if (e == 0 && options.sync && ::fsync(fd) != 0) e = errno;
    if (::close(fd) != 0 && e == 0) e = errno;
    if (e == 0 && ::rename(tmp.c_str(), target.c_str()) != 0) e = errno;
    if (e != 0) {
        ::unlink(tmp.c_str());
        return e;
    }
    // Once the rename is done a kill or a crash leaves the new file whole; syncing the folder
    // makes the rename itself survive a power cut.
    return options.sync ? sync_folder(folder_of(target)) : 0;
}

bool write_whole_file(const std::string& path, std::initializer_list<std::string_view> parts,
                      std::string* error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        if (const char* why = not_a_file(st.st_mode)) return fail(error, path, why);
    // A link is followed: the file it names gets the new content and the link stays a link.
    if (int e = replace_file(resolve_links(path), parts, {}); e != 0)
        return fail(error, path, std::strerror(e));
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
    // A new log gets the bits the umask leaves of rw-rw-rw-, as a plain fopen would give.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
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
