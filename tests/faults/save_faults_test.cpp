// The save file under faults: killed writers, a full disk, a folder that cannot be written.
#include "platform/ini_store.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace rf {
namespace {

namespace fs = std::filesystem;

// The long form is for a developer's machine; CI runs the short one.
bool long_form() {
    const char* v = std::getenv("RF_FAULTS_LONG");
    return v && *v && std::string(v) != "0";
}

unsigned seed_of_run() {
    const char* v = std::getenv("RF_FAULTS_SEED");
    return v ? static_cast<unsigned>(std::strtoul(v, nullptr, 10)) : 20261223u;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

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

int stray_temporaries(const fs::path& dir) {
    int n = 0;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with("rivetfall.vk.tmp-")) ++n;
    return n;
}

// A child process whose standard output and error come back through pipes.
struct child {
    pid_t pid = -1;
    int out = -1, err = -1;
};

child spawn(const std::vector<std::string>& args, const std::function<void()>& in_child = {}) {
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

std::string drain(int fd) {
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

finished wait_for(child c) {
    finished f;
    // Drain both pipes before waiting so a chatty child cannot block on a full pipe.
    f.out = drain(c.out);
    f.err = drain(c.err);
    int st = 0;
    ::waitpid(c.pid, &st, 0);
    f.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return f;
}

finished kill_after(child c, std::chrono::microseconds delay) {
    ::usleep(static_cast<useconds_t>(delay.count()));
    ::kill(c.pid, SIGKILL);
    return wait_for(c);
}

using clock_type = std::chrono::steady_clock;

// How long a fresh child takes to its first save, so that kill times scale with the build (a
// sanitizer build starts several times slower). `saved` is polled every millisecond.
std::chrono::microseconds time_to_first_save(const std::vector<std::string>& args,
                                             const std::function<bool()>& saved) {
    auto start = clock_type::now();
    child c = spawn(args);
    while (!saved() && clock_type::now() - start < std::chrono::seconds(60))
        ::usleep(1000);
    auto t = std::chrono::duration_cast<std::chrono::microseconds>(clock_type::now() - start);
    ::kill(c.pid, SIGKILL);
    wait_for(c);
    return t;
}

long last_reported(const std::string& out, long fallback) {
    long last = fallback;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
        if (!in.eof()) last = std::stol(line); // a line cut by the kill is not a report
    return last;
}

// The round number a hammer-written file holds; -1 when it is not one whole round's state.
long hammer_round(const std::string& text, std::string* why) {
    ini_store ini;
    ini.parse(text);
    if (ini.serialise() != text) {
        *why = "the file is not exactly what the store writes";
        return -1;
    }
    long r = std::stol(ini.read_text("stats", "round", "-1"));
    auto want = [&](const char* sec, const std::string& key, long v) {
        if (ini.read_text(sec, key) == std::to_string(v)) return true;
        *why = std::string(sec) + "." + key + " is '" + ini.read_text(sec, key) + "' in round " +
               std::to_string(r);
        return false;
    };
    if (r < 1 || !want("currency", "coins", 3 * r) || !want("stats", "lifetime", r * (r + 1) / 2))
        return -1;
    for (int k = 0; k < 48; ++k)
        if (!want("padding", "key_" + std::to_string(k), r)) return -1;
    return r;
}

TEST(save_under_sigkill, the_file_holds_the_state_before_or_after_the_last_close) {
    scratch_dir dir("hammer");
    fs::path file = dir.path / "rivetfall.vk";
    const int kills = long_form() ? 3000 : 250;
    scratch_dir probe("hammer-probe");
    int first = static_cast<int>(time_to_first_save({RF_HAMMER, probe.path.string()}, [&] {
                                     return fs::exists(probe.path / "rivetfall.vk");
                                 }).count());
    std::mt19937 rng(seed_of_run());
    // Mostly short lives so that kills land all over the first few writes, sometimes longer ones.
    std::uniform_int_distribution<int> short_life(first / 2, first * 2), long_life(0, first * 6);
    long in_file = 0;
    int just_renamed = 0;
    for (int k = 0; k < kills; ++k) {
        child c = spawn({RF_HAMMER, dir.path.string()});
        ASSERT_GT(c.pid, 0);
        int us = k % 4 == 3 ? long_life(rng) : short_life(rng);
        finished f = kill_after(c, std::chrono::microseconds(us));
        ASSERT_EQ(f.status, 128 + SIGKILL) << "the writer stopped by itself: " << f.err;
        long reported = last_reported(f.out, in_file);
        if (!fs::exists(file)) {
            ASSERT_EQ(in_file, 0) << "kill " << k << ": the save file vanished";
            ASSERT_EQ(reported, 0) << "kill " << k << ": a close returned without a file";
            continue;
        }
        std::string text = slurp(file);
        ASSERT_FALSE(text.empty()) << "kill " << k << " after " << us << " us: an empty save file";
        std::string why;
        long r = hammer_round(text, &why);
        ASSERT_GE(r, 1) << "kill " << k << " after " << us << " us: a mixed file: " << why << "\n"
                        << text;
        // The close being killed may have renamed already, but nothing older may come back.
        ASSERT_TRUE(r == reported || r == reported + 1)
            << "kill " << k << ": the file holds round " << r << ", the last close was round "
            << reported;
        if (r == reported + 1) ++just_renamed;
        in_file = r;
    }
    EXPECT_GT(in_file, kills / 4) << "the writer made too little progress to prove anything";
    std::printf("%d kills (first save after %d us), %ld rounds saved, %d kills after a rename "
                "but before the report, %d temporaries left behind by killed writes\n",
                kills, first, in_file, just_renamed, stray_temporaries(dir.path));
}

// The state the game's round end writes: every lifetime counter goes up by one per round here.
const char* const round_end_counters[] = {"score_lifetime", "bots_deactivated", "coins_collected",
                                          "bots_missed",    "weapon_hit",       "weapon_miss"};

std::string round_end_script(int rounds) {
    std::string s = "set camera.y 160\nset player.tutorial 0\nwait 2\nset player.die 1\n"
                    "until control_game.state == \"game over\" max 10\n";
    for (int i = 0; i < rounds; ++i)
        s += "set control_game.state \"dead\"\nwait 1\n";
    return s;
}

TEST(save_under_sigkill, the_game_killed_at_random_keeps_whole_round_ends) {
    scratch_dir dir("game");
    fs::path file = dir.path / "rivetfall.vk", script = dir.path / "rounds.rfs";
    { std::ofstream(script) << round_end_script(3000); }
    const int kills = long_form() ? 400 : 30;
    auto game_args = [&](const fs::path& save_dir, int seed) {
        return std::vector<std::string>{
            RF_GAME,      "--headless",      "--seed",   std::to_string(seed),
            "--save-dir", save_dir.string(), "--script", script.string()};
    };
    scratch_dir probe("game-probe");
    int first = static_cast<int>(time_to_first_save(game_args(probe.path, 0), [&] {
                                     return fs::exists(probe.path / "rivetfall.vk");
                                 }).count());
    std::mt19937 rng(seed_of_run() + 1);
    // From the first save (about 0.1 s into a plain build) to twice that: every kill lands while
    // round ends are being written.
    std::uniform_int_distribution<int> life(first, first * 2);
    long in_file = 0;
    for (int k = 0; k < kills; ++k) {
        child c = spawn(game_args(dir.path, k));
        ASSERT_GT(c.pid, 0);
        finished f = kill_after(c, std::chrono::microseconds(life(rng)));
        ASSERT_EQ(f.status, 128 + SIGKILL) << "the game stopped by itself: " << f.err;
        if (!fs::exists(file)) {
            ASSERT_EQ(in_file, 0) << "kill " << k << ": the save file vanished";
            continue;
        }
        std::string text = slurp(file);
        ASSERT_FALSE(text.empty()) << "kill " << k << ": an empty save file";
        ini_store ini;
        ini.parse(text);
        long n = std::stol(ini.read_text("stats", "score_lifetime", "-1"));
        for (const char* key : round_end_counters)
            ASSERT_EQ(ini.read_text("stats", key), std::to_string(n))
                << "kill " << k << ": a mix of two round ends\n"
                << text;
        ASSERT_GE(n, in_file) << "kill " << k << ": an older state came back";
        in_file = n;
    }
    EXPECT_GT(in_file, kills) << "too few round ends were saved to prove anything";
    std::printf("%d kills (first save after %d us), %ld round ends saved, %d temporaries left "
                "behind\n",
                kills, first, in_file, stray_temporaries(dir.path));
}

// The game meets a save folder it cannot write: the old file stays as it was, one warning is
// printed, and the rounds go on to the end of the script.
struct unwritable_case {
    const char* name;
    // Runs in the test before the game starts; false skips the case (with a message).
    std::function<bool(const fs::path& dir, std::string* skip)> prepare;
    // Runs in the game's process just before it starts.
    std::function<void()> in_child;
};

const std::string old_save = "[currency]\ncoins=500\n\n[stats]\nscore_lifetime=7\nbots_missed=7\n";

std::string unwritable_script() {
    // Two round ends, each of which tries to save; the file on disk still reads the old values.
    return round_end_script(1) + "expect save.stats.score_lifetime == 7\n"
                                 "expect save.currency.coins == 500\n"
                                 "expect control_game.state == \"game over\"\n";
}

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
};

bool fill_disk(const fs::path& dir) {
    std::ofstream fill(dir / "filler", std::ios::binary);
    std::string block(4096, 'x');
    for (int i = 0; i < 1024 && fill.write(block.data(), block.size()); ++i) {
    }
    return true;
}

TEST(save_unwritable, the_old_file_stays_and_the_game_runs_on) {
    std::unique_ptr<tmpfs_mount> disk;
    unwritable_case cases[] = {
        {"full disk (a small tmpfs)",
         [&](const fs::path& dir, std::string* skip) {
             disk = std::make_unique<tmpfs_mount>(dir);
             if (!disk->mounted) {
                 *skip = "cannot mount a tmpfs here (needs root and mount rights)";
                 return false;
             }
             { std::ofstream(dir / "rivetfall.vk", std::ios::binary) << old_save; }
             return fill_disk(dir);
         },
         {}},
        {"file size limit",
         [](const fs::path& dir, std::string*) {
             std::ofstream(dir / "rivetfall.vk", std::ios::binary) << old_save;
             return true;
         },
         [] {
             std::signal(SIGXFSZ, SIG_IGN); // kept across exec: writes fail with EFBIG instead
             struct rlimit tiny {
                 16, 16
             };
             ::setrlimit(RLIMIT_FSIZE, &tiny);
         }},
        {"read-only folder",
         [](const fs::path& dir, std::string*) {
             std::ofstream(dir / "rivetfall.vk", std::ios::binary) << old_save;
             fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec |
                                      fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
             return true;
         },
         [] {
             // Root ignores folder permissions; the game runs as nobody so that they bind.
             if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(126);
         }},
    };
    int n = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        scratch_dir dir("unwritable-" + std::to_string(n++));
        fs::path save_dir = dir.path / "save";
        fs::create_directories(save_dir);
        fs::path script = dir.path / "rounds.rfs";
        { std::ofstream(script) << unwritable_script(); }
        std::string skip;
        if (!c.prepare(save_dir, &skip)) {
            std::printf("skipped '%s': %s\n", c.name, skip.c_str());
            continue;
        }
        std::printf("case '%s'\n", c.name);
        finished f = wait_for(spawn({RF_GAME, "--headless", "--seed", "1", "--save-dir",
                                     save_dir.string(), "--script", script.string()},
                                    c.in_child));
        EXPECT_EQ(f.status, 0) << f.err;
        EXPECT_EQ(slurp(save_dir / "rivetfall.vk"), old_save);
        EXPECT_EQ(stray_temporaries(save_dir), 0);
        std::size_t first = f.err.find("could not save");
        EXPECT_NE(first, std::string::npos) << "no warning: " << f.err;
        EXPECT_EQ(f.err.find("could not save", first + 1), std::string::npos)
            << "more than one warning: " << f.err;
        disk.reset();
    }
}

} // namespace
} // namespace rf
