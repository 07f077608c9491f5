// What the fault tests share: scratch folders, files read whole, the game or a helper run as a
// child process with its output captured, and a small disk that is full.
#pragma once

#include "support/whole_file.hpp"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace rf::faults {

namespace fs = std::filesystem;

using rf::test::slurp;

inline void put(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// A fresh folder under the system's temporary folder, removed again (permissions restored first).
struct scratch_dir {
    fs::path path;
    explicit scratch_dir(const std::string& name) {
        path = fs::temp_directory_path() / ("rf-faults-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~scratch_dir() {
        std::error_code ec;
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
};

// A child process whose standard output and error come back through pipes.
struct child {
    pid_t pid = -1;
    int out = -1, err = -1;
};

// Starts `args` (args[0] the program); `in_child` runs in the child just before it starts.
inline child spawn(const std::vector<std::string>& args,
                   const std::function<void()>& in_child = {}) {
    int o[2], e[2];
    if (::pipe(o) != 0 || ::pipe(e) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(o[1], 1);
        ::dup2(e[1], 2);
        ::close(o[0]);
        ::close(o[1]);
        ::close(e[0]);
        ::close(e[1]);
        if (in_child) in_child();
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(o[1]);
    ::close(e[1]);
    return {pid, o[0], e[0]};
}

inline std::string drain(int fd) {
    std::string s;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        s.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return s;
}

struct finished {
    int status = -1; // exit status, or 128 + signal
    std::string out, err;
};

inline finished wait_for(child c) {
    finished f;
    // Both pipes are drained before waiting, so a chatty child cannot block on a full pipe.
    f.out = drain(c.out);
    f.err = drain(c.err);
    int st = 0;
    ::waitpid(c.pid, &st, 0);
    f.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return f;
}

// A 64 KiB tmpfs over `at` for as long as this lives (root only: `mounted` says whether it is).
struct tmpfs_mount {
    fs::path at;
    bool mounted = false;
    explicit tmpfs_mount(fs::path p) : at(std::move(p)) {
        mounted = ::geteuid() == 0 && ::mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                                              "size=64k,mode=0755") == 0;
    }
    ~tmpfs_mount() {
        if (mounted) ::umount2(at.c_str(), MNT_DETACH);
    }
    tmpfs_mount(const tmpfs_mount&) = delete;
    tmpfs_mount& operator=(const tmpfs_mount&) = delete;
};

// Fills the disk under `dir` with a file named "filler" until no block more fits.
inline void fill_disk(const fs::path& dir) {
    std::ofstream fill(dir / "filler", std::ios::binary);
    std::string block(1024, 'x');
    for (int i = 0; i < 4096 && fill.write(block.data(), block.size()); ++i) {
    }
}

} // namespace rf::faults
