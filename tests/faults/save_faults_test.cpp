// The save file under faults: killed writers, a full disk, a folder that cannot be written.
#include "fault_support.hpp"
#include "platform/ini_document.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace rf {
namespace {

using namespace faults;

// The long form is for a developer's machine; CI runs the short one.
bool long_form() {
    // Unset, empty and "0" select the short form; any other text, even "no", selects the long one.
    const char* v = std::getenv("RF_FAULTS_LONG");
    return v && *v && std::string(v) != "0";
}

// The fixed default makes the random generators repeat their sequence from run to run. Text that
// does not start with a number gives seed 0, because strtoul reports no digits that way.
unsigned seed_of_run() {
    const char* v = std::getenv("RF_FAULTS_SEED");
    return v ? static_cast<unsigned>(std::strtoul(v, nullptr, 10)) : 20261223u;
}

// Looks only at the top level of `dir`. The kill tests just print this count, since a killed
// writer may leave a temporary behind; the save cases, whose game ends by itself, require it to be
// 0.
int stray_temporaries(const fs::path& dir) {
    int n = 0;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with("rivetfall.vk.tmp-")) ++n;
    return n;
}

// A child that has already exited stays a zombie until wait_for reaps it, so its pid cannot be
// reused and the signal cannot hit a stranger. Its own exit status then comes back instead of 128
// + SIGKILL, which is how the caller notices.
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
    // The clock starts before the fork, so process start-up is part of the result, as it is part
    // of the delay before each later kill.
    auto start = clock_type::now();
    child c = spawn(args);
    // If no save appears the wait gives up after 60 seconds and that time is returned as if it
    // were the first save.
    while (!saved() && clock_type::now() - start < std::chrono::seconds(60))
        ::usleep(1000);
    // Taken before the kill and the draining of the pipes, so that neither adds to the measured
    // time.
    auto t = std::chrono::duration_cast<std::chrono::microseconds>(clock_type::now() - start);
    ::kill(c.pid, SIGKILL);
    wait_for(c);
    return t;
}

// One report line of the hammer: the round closed, the newest round on disk, when it closed.
struct hammer_report {
    long closed = 0, on_disk = 0;
    // Subtracted from this process's monotonic_us(), so the writer has to stamp it in microseconds
    // of the same clock.
    long long at_us = 0;
};

std::vector<hammer_report> reports_of(const std::string& out) {
    std::vector<hammer_report> reports;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        // getline sets eof only when the text ends before a newline. "5 4 100\n6 5" therefore
        // gives one report: the second line is read up to the end and dropped, even though its
        // first fields would parse.
        if (in.eof()) break; // a line cut by the kill is not a report
        hammer_report r;
        std::istringstream fields(line);
        fields >> r.closed >> r.on_disk >> r.at_us;
        reports.push_back(r);
    }
    return reports;
}

long long monotonic_us() {
    // CLOCK_MONOTONIC is shared by the processes of one system and is not moved when the wall
    // clock is set, so a time printed by the child can be compared with one taken here.
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000LL + now.tv_nsec / 1000;
}

// The round number a hammer-written file holds; -1 when it is not one whole round's state.
long hammer_round(const std::string& text, std::string* why) {
    // Parsing and writing the text again must give the same bytes. This catches a cut or spliced
    // file whose remaining keys would still look right one by one.
    ini_document ini;
    ini.parse(text);
    if (ini.serialise() != text) {
        *why = "the file is not exactly what the store writes";
        return -1;
    }
    // A missing round reads as -1 and is refused by the r < 1 test below.
    long r = std::stol(ini.read_text("stats", "round", "-1"));
    // Compares text, not numbers, so "07" does not pass for 7. The first mismatch is put in `why`,
    // and the callers stop there.
    auto want = [&](const char* sec, const std::string& key, long v) {
        if (ini.read_text(sec, key) == std::to_string(v)) return true;
        *why = std::string(sec) + "." + key + " is '" + ini.read_text(sec, key) + "' in round " +
               std::to_string(r);
        return false;
    };
    // The other values follow from the round number: round 4 must hold 12 coins (3 * 4) and a
    // lifetime of 10 (1 + 2 + 3 + 4). A value left over from another round breaks the match.
    if (r < 1 || !want("currency", "coins", 3 * r) || !want("stats", "lifetime", r * (r + 1) / 2))
        return -1;
    // The 48 padding keys all carry the round number, so pieces of two rounds joined anywhere
    // among them show up as differing values.
    for (int k = 0; k < 48; ++k)
        if (!want("padding", "key_" + std::to_string(k), r)) return -1;
    return r;
}

TEST(save_under_sigkill, the_file_holds_a_whole_state_never_older_than_the_last_written) {
    // The one folder serves all the kills: each child starts from what the killed one before it
    // left, which is why `in_file` can act as a lower bound from one kill to the next.
    scratch_dir dir("hammer");
    fs::path file = dir.path / "rivetfall.vk";
    const int kills = long_form() ? 3000 : 250;
    // The timing run gets a folder of its own, so the hammered folder still starts without a save
    // file.
    scratch_dir probe("hammer-probe");
    // Microseconds in an int are enough: even the 60 second limit gives 60,000,000, and six times
    // that, the longest life drawn below, still fits.
    int first = static_cast<int>(time_to_first_save({RF_HAMMER, probe.path.string()}, [&] {
                                     return fs::exists(probe.path / "rivetfall.vk");
                                 }).count());
    std::mt19937 rng(seed_of_run());
    // Mostly short lives so that kills land all over the first few writes, sometimes longer ones.
    std::uniform_int_distribution<int> short_life(first / 2, first * 2), long_life(0, first * 6);
    // `in_file` is the round found on disk after the previous kill, 0 while there has been no
    // file. `coalesced` adds up the closes reported by all the children.
    long in_file = 0, coalesced = 0;
    std::vector<long long> windows; // per kill that lost closes: from the first lost one to it
    long most_lost = 0;
    for (int k = 0; k < kills; ++k) {
        child c = spawn({RF_HAMMER, dir.path.string()});
        ASSERT_GT(c.pid, 0);
        // Each fourth child (k = 3, 7, 11 and so on) draws a long life. With a first save after
        // 100,000 us, short lives run from 50,000 to 200,000 us and long ones from 0 to 600,000.
        int us = k % 4 == 3 ? long_life(rng) : short_life(rng);
        ::usleep(static_cast<useconds_t>(us));
        // Read before the signal is sent, so the time spent draining and reaping does not lengthen
        // the windows of lost closes.
        long long killed_at = monotonic_us();
        ::kill(c.pid, SIGKILL);
        finished f = wait_for(c);
        // Any other status means the child ended before the signal reached it, and the run would
        // then say nothing about being killed.
        ASSERT_EQ(f.status, 128 + SIGKILL) << "the writer stopped by itself: " << f.err;
        std::vector<hammer_report> reports = reports_of(f.out);
        // A child killed before its first full report line has promised nothing new, so both
        // numbers fall back to the state the previous kill left.
        long closed = reports.empty() ? in_file : reports.back().closed;
        long written = reports.empty() ? in_file : reports.back().on_disk;
        // A missing file is acceptable only while no earlier kill has found one and this child has
        // not reported a round on disk.
        if (!fs::exists(file)) {
            ASSERT_EQ(in_file, 0) << "kill " << k << ": the save file vanished";
            ASSERT_EQ(written, 0) << "kill " << k << ": a write was reported without a file";
            continue;
        }
        std::string text = slurp(file);
        ASSERT_FALSE(text.empty()) << "kill " << k << " after " << us << " us: an empty save file";
        std::string why;
        long r = hammer_round(text, &why);
        ASSERT_GE(r, 1) << "kill " << k << " after " << us << " us: a mixed file: " << why << "\n"
                        << text;
        // The close being reported may have been written already, but nothing the writer had
        // finished, and nothing an earlier run left, may be lost.
        ASSERT_GE(r, written) << "kill " << k << ": the writer had round " << written << " on disk";
        ASSERT_GE(r, in_file) << "kill " << k << ": an older state came back";
        // One round beyond the last report is allowed, because the kill can fall between the write
        // of a round and the line that reports it.
        ASSERT_LE(r, closed + 1) << "kill " << k << ": a round that was never closed";
        // Closes newer than the file are allowed to be lost, and are only measured. With 12 closed
        // and round 9 on disk, 3 are lost, and the window runs from the report of round 10, the
        // first lost one, to the kill.
        if (r < closed) {
            most_lost = std::max(most_lost, closed - r);
            for (const hammer_report& h : reports)
                if (h.closed == r + 1) windows.push_back(killed_at - h.at_us);
        }
        // Both ends count: reports from round 5 to round 9 are 5 closes.
        if (!reports.empty()) coalesced += reports.back().closed - reports.front().closed + 1;
        in_file = r;
    }
    // In the short form 250 / 4 is 62, so at least round 63 must have reached the disk.
    EXPECT_GT(in_file, kills / 4) << "the writer made too little progress to prove anything";
    std::sort(windows.begin(), windows.end());
    // Takes the value at the rounded-down position in the sorted list: of 4 windows, 0.5 * 3 = 1.5
    // picks index 1, the second smallest. Without windows it gives 0, which also keeps size() - 1
    // from wrapping round.
    auto pick = [&](double q) {
        return windows.empty() ? 0LL : windows[static_cast<std::size_t>(q * (windows.size() - 1))];
    };
    // The lost closes and left temporaries are printed for the reader and have no limit here; only
    // the assertions in the loop decide the test.
    std::printf("%d kills (first save after %d us), %ld closes, round %ld on disk at the end; "
                "%zu kills lost closes (at most %ld): the closes of the last %lld us before the "
                "kill at the median, %lld us at most; %d temporaries left behind\n",
                kills, first, coalesced, in_file, windows.size(), most_lost, pick(0.5), pick(1.0),
                stray_temporaries(dir.path));
}

// The state the game's round end writes: every lifetime counter goes up by one per round here.
const char* const round_end_counters[] = {"score_lifetime", "bots_deactivated", "coins_collected",
                                          "bots_missed",    "weapon_hit",       "weapon_miss"};

std::string round_end_script(int rounds) {
    std::string s = "set camera.y 160\nset player.tutorial 0\nwait 2\nset player.die 1\n"
                    "until control_game.state == \"game over\" max 10\n";
    // The opening lines already play one round to its end, and each pass adds another, so the
    // script makes rounds + 1 round ends. The save cases rely on this: round_end_script(1) must
    // leave score_lifetime at 2.
    for (int i = 0; i < rounds; ++i)
        s += "set control_game.state \"dead\"\nwait 1\n";
    return s;
}

TEST(save_under_sigkill, the_game_killed_at_random_keeps_whole_round_ends) {
    scratch_dir dir("game");
    // The script asks for far more round ends than a child is given time for; if it ran out, the
    // game would exit by itself and fail the status check below.
    fs::path file = dir.path / "rivetfall.vk", script = dir.path / "rounds.rfs";
    { std::ofstream(script) << round_end_script(30000); }
    const int kills = long_form() ? 400 : 30;
    // The caller passes the kill number as the seed, so the games differ while they share one save
    // folder.
    auto game_args = [&](const fs::path& save_dir, int seed) {
        return std::vector<std::string>{
            RF_GAME,      "--headless",      "--seed",   std::to_string(seed),
            "--save-dir", save_dir.string(), "--script", script.string()};
    };
    scratch_dir probe("game-probe");
    int first = static_cast<int>(time_to_first_save(game_args(probe.path, 0), [&] {
                                     return fs::exists(probe.path / "rivetfall.vk");
                                 }).count());
    // One more than the seed of the hammer test, so the two tests do not draw from the same random
    // sequence.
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
        ini_document ini;
        ini.parse(text);
        long n = std::stol(ini.read_text("stats", "score_lifetime", "-1"));
        // Each round end raises all six counters by one, so in a whole state they equal
        // score_lifetime. A file with 8 in one and 7 in another would hold parts of two round
        // ends.
        for (const char* key : round_end_counters)
            ASSERT_EQ(ini.read_text("stats", key), std::to_string(n))
                << "kill " << k << ": a mix of two round ends\n"
                << text;
        // Equal is fine: a child may be killed before it has saved a round end of its own.
        ASSERT_GE(n, in_file) << "kill " << k << ": an older state came back";
        in_file = n;
    }
    // Asks for more than one saved round end per kill on average, so that the kills had real
    // progress to destroy.
    EXPECT_GT(in_file, kills) << "too few round ends were saved to prove anything";
    std::printf("%d kills (first save after %d us), %ld round ends saved, %d temporaries left "
                "behind\n",
                kills, first, in_file, stray_temporaries(dir.path));
}

// The game meets a save it cannot read or a folder it cannot write: it plays on (status 0), the
// player's bytes are kept, and the player is told.
const std::string old_save =
    "[characters]\nms_may=1\n\n[currency]\ncoins=500\n\n[stats]\nscore_lifetime=7\nbots_missed=7\n";

// Root reads and writes whatever it likes: the cases about permissions run the game as nobody.
void as_nobody() {
    // The group has to go first, because after setuid the process no longer has the right to
    // change it. If either call fails the child leaves with 126 rather than run as root, where the
    // permission cases would mean nothing; _exit avoids running the exit handlers copied from the
    // test process.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(126);
}

// How a case leaves the save.
enum class kept {
    untouched, // every byte (or the link, the FIFO, the folder) as it was
    copied,    // a byte-for-byte copy beside it, and the file written with what was read
    read_whole // written, with every key of the old file still in it
};

using in_folder = std::function<void(const fs::path& dir)>;

struct save_case {
    const char* name;
    in_folder prepare;   // puts the save (or what stands in its place) in the folder
    in_folder take_away; // after the save's bytes are read: a right or the disk's room
    std::function<bool(const fs::path& dir)> still_allowed; // as the game's user, after take_away
    std::function<void()> in_child;                         // before exec
    kept outcome;
    const char* told;        // what stderr says once (nullptr: nothing)
    int status = 0;          // 2 where the script's screenshot cannot be written either
    bool small_disk = false; // the folder is a small tmpfs (needs root)
};

// gtest names a case by this (and would otherwise print its bytes into the test's name).
void PrintTo(const save_case& c, std::ostream* os) {
    *os << c.name;
}

in_folder save_of(const std::string& bytes) {
    return [bytes](const fs::path& dir) { put(dir / "rivetfall.vk", bytes); };
}

// Runs `check` in a child as the game's user would be (after `in_child`): 0 when it returns
// true, 1 when false, 126 when the child could not become that user.
int as_the_game(const std::function<void()>& in_child, const std::function<bool()>& check) {
    pid_t pid = ::fork();
    if (pid == 0) {
        if (in_child) in_child();
        ::_exit(check() ? 0 : 1);
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

const char* const unreadable = "Progress is not being saved: the save file could not be read.";
const char* const damaged = "Your save file was damaged; a copy was kept as rivetfall.vk.damaged-";

const save_case save_cases_table[] = {
    {"mode 000", save_of(old_save),
     [](const fs::path& dir) { fs::permissions(dir / "rivetfall.vk", fs::perms::none); },
     [](const fs::path& dir) {
         int fd = ::open((dir / "rivetfall.vk").c_str(), O_RDONLY);
         if (fd >= 0) ::close(fd);
         return fd >= 0;
     },
     as_nobody, kept::untouched, unreadable},
    {"a read error half way",
     save_of(old_save),
     {},
     {},
     [] {
         ::setenv("LD_PRELOAD", RF_READ_ERROR_SHIM, 1);
         ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0", 1);
     },
     kept::untouched,
     unreadable},
    {"a FIFO",
     [](const fs::path& dir) { ::mkfifo((dir / "rivetfall.vk").c_str(), 0644); },
     {},
     {},
     {},
     kept::untouched,
     unreadable},
    {"a link to /dev/zero",
     [](const fs::path& dir) { fs::create_symlink("/dev/zero", dir / "rivetfall.vk"); },
     {},
     {},
     {},
     kept::untouched,
     unreadable},
    {"a folder",
     [](const fs::path& dir) { fs::create_directory(dir / "rivetfall.vk"); },
     {},
     {},
     {},
     kept::untouched,
     unreadable},
    {"binary",
     save_of(std::string("[currency]\ncoins=500\n\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 37)),
     {},
     {},
     {},
     kept::copied,
     damaged},
    {"UTF-16",
     save_of(std::string("\xFF\xFE[\0c\0]\0\n\0", 10)),
     {},
     {},
     {},
     kept::copied,
     damaged},
    {"NUL bytes", save_of(old_save + std::string(64, '\0')), {}, {}, {}, kept::copied, damaged},
    {"CR line ends",
     save_of("[characters]\rms_may=1\r[currency]\rcoins=500\r"),
     {},
     {},
     {},
     kept::read_whole,
     nullptr},
    {"a read-only folder", save_of(old_save),
     [](const fs::path& dir) {
         fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
     },
     [](const fs::path& dir) { return ::access(dir.c_str(), W_OK) == 0; }, as_nobody,
     kept::untouched, "Progress is not being saved: the save folder cannot be written."},
    {"a full disk (a small tmpfs)",
     save_of(old_save),
     fill_disk,
     {},
     {},
     kept::untouched,
     "Progress is not being saved: the disk is full.",
     0,
     true},
    {"a file size limit",
     save_of(old_save),
     {},
     {},
     [] {
         std::signal(SIGXFSZ, SIG_IGN); // kept across exec: writes fail with EFBIG instead
         struct rlimit tiny {
             16, 16
         };
         ::setrlimit(RLIMIT_FSIZE, &tiny);
     },
     kept::untouched,
     "Progress is not being saved: the disk is full.",
     2},
};

// A case's name as a test's: "mode 000" runs as save_cases/save_faults.*/mode_000.
std::string id_of(const char* name) {
    std::string id;
    for (const char* p = name; *p; ++p)
        id += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return id;
}

struct save_faults : ::testing::TestWithParam<save_case> {};

TEST_P(save_faults, the_player_keeps_what_the_file_held_and_is_told) {
    const save_case& c = GetParam();
    scratch_dir dir("case-" + id_of(c.name));
    fs::path save_dir = dir.path / "save", save = save_dir / "rivetfall.vk";
    fs::create_directories(save_dir);
    fs::permissions(dir.path, fs::perms::all); // the game may run as nobody
    fs::permissions(save_dir, fs::perms::all);
    fs::path script = dir.path / "rounds.rfs";
    // Two round ends, each of which saves, and a look at the title screen.
    put(script, round_end_script(1) + "shot " + (dir.path / "end.png").string() + "\n");
    fs::permissions(dir.path / "rounds.rfs", fs::perms::all);
    std::unique_ptr<tmpfs_mount> disk;
    if (c.small_disk) {
        disk = std::make_unique<tmpfs_mount>(save_dir);
        if (!disk->mounted)
            GTEST_SKIP() << "cannot mount a tmpfs here (needs root and mount rights)";
    }
    c.prepare(save_dir);
    // Read while it can be: a right taken away below may bind the test's user too.
    std::string before = fs::is_regular_file(fs::symlink_status(save)) ? slurp(save) : "";
    auto type_before = fs::symlink_status(save).type();
    if (c.take_away) c.take_away(save_dir);
    if (c.still_allowed) {
        int probe = as_the_game(c.in_child, [&] { return c.still_allowed(save_dir); });
        if (probe == 126)
            GTEST_SKIP() << "running as root, and the game cannot be run as nobody to meet the "
                            "permissions a player meets";
        if (probe != 1)
            GTEST_SKIP() << "the permissions taken away do not bind the user the game runs as "
                            "(it overrides file modes): nothing to test";
    }
    finished f = wait_for(spawn({RF_GAME, "--headless", "--seed", "1", "--save-dir",
                                 save_dir.string(), "--script", script.string()},
                                c.in_child));
    fs::permissions(save_dir, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(f.status, c.status) << f.err;
    if (c.status == 2) {
        EXPECT_NE(f.err.find("cannot write the screenshot " + (dir.path / "end.png").string()),
                  std::string::npos)
            << f.err;
    }
    EXPECT_EQ(fs::symlink_status(save).type(), type_before);
    std::vector<std::string> copies;
    for (auto& e : fs::directory_iterator(save_dir))
        if (e.path().filename().string().starts_with("rivetfall.vk.damaged-"))
            copies.push_back(e.path().filename().string());
    if (c.outcome == kept::untouched) {
        if (type_before == fs::file_type::regular) {
            fs::permissions(save, fs::perms::owner_read, fs::perm_options::add);
            EXPECT_EQ(slurp(save), before);
        }
        EXPECT_TRUE(copies.empty());
    } else if (c.outcome == kept::copied) {
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(slurp(save_dir / copies[0]), before);
        EXPECT_NE(f.err.find(copies[0]), std::string::npos) << f.err;
        EXPECT_NE(slurp(save).find("score_lifetime="), std::string::npos) << "saving goes on";
    } else {
        ini_document d;
        EXPECT_FALSE(d.parse(slurp(save)).any());
        EXPECT_EQ(d.read_text("currency", "coins"), "500");
        EXPECT_EQ(d.read_text("characters", "ms_may"), "1");
        EXPECT_EQ(d.read_text("stats", "score_lifetime"), "2");
    }
    EXPECT_EQ(stray_temporaries(save_dir), 0);
    if (c.told) {
        std::size_t at = f.err.find(c.told);
        EXPECT_NE(at, std::string::npos) << f.err;
        EXPECT_EQ(f.err.find(c.told, at + 1), std::string::npos) << "told twice: " << f.err;
    } else {
        EXPECT_EQ(f.err, "");
    }
    std::printf("%-28s status %d; %s", c.name, f.status, f.err.empty() ? "\n" : f.err.c_str());
}

INSTANTIATE_TEST_SUITE_P(save_cases, save_faults, ::testing::ValuesIn(save_cases_table),
                         [](const auto& info) { return id_of(info.param.name); });

// Two games started at once on one save folder: one saves exactly what it would have saved
// alone, the other says that it is not saving.
TEST(save_cases, two_games_on_one_folder_never_mix_their_progress) {
    scratch_dir dir("two");
    const char* ticks = "6000";
    // Also creates the save folder, so calling it is enough to prepare a run.
    auto args = [&](const fs::path& save_dir, const char* seed) {
        fs::create_directories(save_dir);
        return std::vector<std::string>{RF_GAME,  "--headless", "--autoplay",
                                        "--seed", seed,         "--ticks",
                                        ticks,    "--save-dir", save_dir.string()};
    };
    // The two runs alone give the reference files. Comparing them later byte for byte relies on a
    // seed and a tick count leading to the same save each time.
    finished alone_a = wait_for(spawn(args(dir.path / "a", "1")));
    finished alone_b = wait_for(spawn(args(dir.path / "b", "2")));
    ASSERT_EQ(alone_a.status, 0) << alone_a.err;
    ASSERT_EQ(alone_b.status, 0) << alone_b.err;
    std::string file_a = slurp(dir.path / "a" / "rivetfall.vk");
    std::string file_b = slurp(dir.path / "b" / "rivetfall.vk");
    // If the two seeds gave equal files, the comparison below could not tell which game had saved.
    ASSERT_NE(file_a, file_b);
    for (int round = 0; round < 3; ++round) {
        // A fresh folder for each round, because the reference runs also started without a save.
        fs::path shared = dir.path / ("shared-" + std::to_string(round));
        // Both games are started before either is waited for, so that they overlap; which of them
        // gets to save is left open.
        child a = spawn(args(shared, "1"));
        child b = spawn(args(shared, "2"));
        finished fa = wait_for(a), fb = wait_for(b);
        EXPECT_EQ(fa.status, 0);
        EXPECT_EQ(fb.status, 0);
        std::string together = slurp(shared / "rivetfall.vk");
        const char* said = "Progress is not being saved: Rivetfall is already running";
        bool a_saved = together == file_a, b_saved = together == file_b;
        EXPECT_TRUE(a_saved || b_saved) << "a mix of two games:\n" << together;
        // The game whose file is not on disk must say that it is not saving, and the one that
        // saved must not say so.
        EXPECT_NE((a_saved ? fb : fa).err.find(said), std::string::npos);
        EXPECT_EQ((a_saved ? fa : fb).err.find(said), std::string::npos);
    }
}

} // namespace
} // namespace rf
