// The INI store: forgiving reading, what counts as damage, and saving that never costs the
// player what the file held. Built twice: as the desktop has it, and in the browser's form
// (RF_BROWSER: written at once, the page's lock), where the same holds.
#include "platform/file_reader.hpp"
#include "platform/ini_document.hpp"
#include "platform/ini_store.hpp"
#include "support/whole_file.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace rf {
namespace {

namespace fs = std::filesystem;

using test::slurp;

// The stream is a temporary, so it is flushed and closed before the function returns. Binary mode
// keeps CR and NUL bytes as given, and an existing file is emptied first.
void put(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// Gives each test an empty folder of its own. The path in save is only a name at first: a test
// that wants the file to exist puts it there itself.
struct dir_fixture : ::testing::Test {
    fs::path dir;
    fs::path save;
    void SetUp() override {
        // Process id plus test name keeps test runs in parallel processes apart. A reused id could
        // still find an old folder, so it is removed before the new one is made.
        dir = fs::temp_directory_path() /
              ("rf-ini-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        save = dir / "rivetfall.vk";
    }
    void TearDown() override {
        std::error_code ec;
        // Owner rights are added back first, since a folder without them could not be emptied.
        // Both calls take an error_code, so a failing cleanup does not throw.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    // Every file in the folder but the save and its lock.
    std::vector<std::string> others() const {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(dir)) {
            std::string n = e.path().filename().string();
            if (n != "rivetfall.vk" && n != "rivetfall.vk.lock") names.push_back(n);
        }
        // A directory iterator gives no fixed order. The tests compare whole lists and take the
        // last name as the newest copy, so the names have to be sorted.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// One bracket that sets a key, with the writer caught up afterwards.
void store_value(ini_store& ini, const fs::path& p, const char* key, const std::string& value) {
    ini.open(p.string());
    ini.write_text("stats", key, value);
    ini.close();
    ini.flush();
}

TEST(ini_reading, damaged_files_keep_every_readable_key) {
    // Rows with NUL bytes pass their length, because a string built from the literal alone would
    // end at the first NUL. In "NUL bytes" that is 4 for the header line, 4 for k=1, 2 for j=, 2
    // NULs and a newline: 13.
    struct {
        const char* name;
        std::string text;
        const char* section;
        const char* key;
        const char* value; // nullptr: absent
        bool damaged;      // holds something the game never writes
    } cases[] = {
        {"plain", "[stats]\nscore_best=40\n", "stats", "score_best", "40", false},
        {"crlf", "[stats]\r\nscore_best=40\r\n", "stats", "score_best", "40", false},
        {"cr only", "[stats]\rscore_best=40\r[currency]\rcoins=7\r", "currency", "coins", "7",
         false},
        {"no final newline", "[stats]\nscore_best=40", "stats", "score_best", "40", false},
        {"byte-order mark", "\xEF\xBB\xBF[stats]\nscore_best=40\n", "stats", "score_best", "40",
         false},
        {"blanks and quotes", "[ stats ]\n  score_best =  \"40\"  \n", "stats", "score_best", "40",
         false},
        {"comments and blank lines", "; mine\n\n# too\n[a]\nk=1\n", "a", "k", "1", false},
        {"duplicate key keeps the first", "[a]\nk=1\nk=2\n", "a", "k", "1", false},
        {"duplicate section continues", "[a]\nk=1\n[b]\nx=1\n[a]\nj=2\n", "a", "j", "2", false},
        {"key before any section", "loose=5\n[a]\nk=1\n", "", "loose", "5", false},
        {"empty value", "[a]\nk=\n", "a", "k", "", false},
        {"empty file", "", "a", "k", nullptr, false},
        {"very long line", "[a]\nk=" + std::string(100000, '7') + "\nj=1\n", "a", "j", "1", false},
        {"junk lines", "[a]\ngarbage\nk=1\n", "a", "k", "1", true},
        {"a key without a name", "[a]\n=5\nk=1\n", "a", "k", "1", true},
        {"truncated section header", "[a]\nk=1\n[sta", "a", "k", "1", true},
        {"not UTF-8", "[a]\nk=1\nname=\xff\xfe\n", "a", "k", "1", true},
        {"NUL bytes", std::string("[a]\nk=1\nj=\0\0\n", 13), "a", "k", "1", true},
        {"binary", std::string("\0\0[\0]=\n=\n", 9), "a", "k", nullptr, true},
        {"UTF-16",
         std::string("\xFF\xFE[\0a\0]\0\n\0k\0=\0"
                     "1\0\n\0",
                     18),
         "a", "k", nullptr, true},
    };
    for (auto& c : cases) {
        ini_document ini;
        EXPECT_EQ(ini.parse(c.text).any(), c.damaged) << c.name;
        EXPECT_EQ(ini.key_exists(c.section, c.key), c.value != nullptr) << c.name;
        if (c.value) {
            EXPECT_EQ(ini.read_text(c.section, c.key), c.value) << c.name;
        }
        // What was read is written back, reads the same again, and is no longer damaged.
        ini_document again;
        // This binds the rows that started undamaged: their own output must not count as damage.
        EXPECT_FALSE(again.parse(ini.serialise()).any() && !c.damaged) << c.name;
        // Holds for damaged rows too: after one pass through the parser, writing and reading again
        // changes nothing more.
        EXPECT_EQ(again.serialise(), ini.serialise()) << c.name;
    }
}

TEST(ini_writing, edge_values_and_keys_survive_a_round_trip) {
    // Found by fuzzing: blanks other than spaces at a value's ends, and a first key that starts
    // with the bytes of a byte-order mark.
    struct {
        const char* key;
        const char* value;
    } cases[] = {{"k", "\tx"}, {"k", "x\t"}, {"k", " x "}, {"k", "\"q\""}, {"\xEF\xBB\xBFk", "1"}};
    for (auto& c : cases) {
        ini_document ini;
        // The empty section is the one that keys ahead of any header belong to, so the key can
        // stand at the very start of the text, where a byte-order mark would be skipped. The
        // quoted value matters because reading strips a pair of quotes.
        ini.write_text("", c.key, c.value);
        ini_document again;
        again.parse(ini.serialise());
        EXPECT_TRUE(again.key_exists("", c.key)) << c.key;
        EXPECT_EQ(again.read_text("", c.key), c.value) << c.key;
    }
}

TEST(ini_writing, structural_characters_cannot_break_the_file) {
    ini_document ini;
    // Brackets and line ends go from the section name, "=" and line ends from the key, and only
    // line ends from the value: "a]\n[b" becomes "ab", "k=\nx" becomes "kx", and the value keeps
    // its "=" as "vw=1z".
    ini.write_text("a]\n[b", "k=\nx", "v\nw=1\rz");
    ini_document again;
    again.parse(ini.serialise());
    EXPECT_EQ(again.read_text("ab", "kx"), "vw=1z");
    // Written raw, the name would have closed section a and opened a section b, and the key's
    // second line would have become x=v inside it.
    EXPECT_FALSE(again.key_exists("b", "x"));
}

TEST_F(dir_fixture, the_reader_takes_regular_files_only_and_whole) {
    put(dir / "plain", "[a]\nk=1\n");
    fs::create_directory(dir / "folder");
    // A plain open of a FIFO for reading waits until someone writes, so a reader that did not
    // guard against that would hang here instead of failing.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // The device never reports an end, so reading until end of file would not return. The link
    // also shows that the target's type decides, not the link's.
    fs::create_symlink("/dev/zero", dir / "zeros");
    fs::create_symlink(dir / "nothing", dir / "dangling");
    // One byte over the limit of 64 passed to the reader below.
    put(dir / "big", std::string(65, 'x'));
    using outcome = file_read::outcome;
    // A read(2) that fails after the first bytes, and one that ends early.
    read_call fails = [n = 0](int fd, void* buf, std::size_t len) mutable -> ssize_t {
        // The first call delivers "[a]", 3 of the file's 8 bytes, so the error arrives when there
        // is already something in hand. Those bytes must not be passed off as the file.
        if (n++ == 0) return ::read(fd, buf, std::min<std::size_t>(len, 3));
        errno = EIO;
        return -1;
    };
    read_call ends_early = [n = 0](int fd, void* buf, std::size_t len) mutable -> ssize_t {
        // A return of 0 is how read(2) reports end of file. Coming after 3 of 8 bytes it is no
        // error by itself, so only a comparison with the expected size can catch it.
        return n++ == 0 ? ::read(fd, buf, std::min<std::size_t>(len, 3)) : 0;
    };
    struct {
        const char* name;
        read_call rd;
        outcome result;
        const char* why; // part of the reason given
    } cases[] = {
        {"plain", {}, outcome::read, ""},
        {"missing", {}, outcome::missing, ""},
        {"dangling", {}, outcome::missing, ""},
        {"folder", {}, outcome::unreadable, "folder"},
        {"fifo", {}, outcome::unreadable, "not a regular file"},
        {"zeros", {}, outcome::unreadable, "not a regular file"},
        {"big", {}, outcome::unreadable, "larger than"},
        {"plain", fails, outcome::unreadable, "read error"},
        {"plain", ends_early, outcome::unreadable, "short read"},
    };
    for (auto& c : cases) {
        file_read r = read_file_bounded((dir / c.name).string(), 64, c.rd);
        EXPECT_EQ(r.result, c.result) << c.name << ": " << r.why;
        // An empty why is found in any string, so rows without an expected reason pass this line
        // whatever the text is.
        EXPECT_NE(r.why.find(c.why), std::string::npos) << c.name << ": " << r.why;
        if (c.result == outcome::read) {
            EXPECT_EQ(r.bytes, "[a]\nk=1\n");
        }
    }
}

TEST_F(dir_fixture, close_writes_only_when_something_changed) {
    ini_store ini;
    ini.open(save.string());
    ini.close();
    ini.flush();
    EXPECT_FALSE(fs::exists(save)) << "a close with no change writes nothing";
    store_value(ini, save, "coins", "3");
    EXPECT_EQ(slurp(save), "[stats]\ncoins=3\n");
    auto before = fs::last_write_time(save);
    store_value(ini, save, "coins", "3"); // the same value: nothing changed
    EXPECT_EQ(fs::last_write_time(save), before);
    // Three closes so far, one handed to the writer: the first had no change and the last set an
    // equal value. The count also catches a rewrite too quick for the file's timestamp to show.
    EXPECT_EQ(ini.writer_state().handed, 1u);
    EXPECT_TRUE(others().empty()) << "no temporary left";
    EXPECT_TRUE(ini.state().saving());
}

TEST_F(dir_fixture, later_opens_read_nothing_the_store_is_the_authority) {
    put(save, "[stats]\ncoins=5\n");
    ini_store ini;
    // The first open reads coins=5 into the store. That value, not the file's later 999, must come
    // back after the second open.
    store_value(ini, save, "round", "1");
    put(save, "[stats]\ncoins=999\n"); // someone else's write, behind the game's back
    ini.open(save.string());
    EXPECT_EQ(ini.read_text("stats", "coins"), "5");
    ini.close();
}

TEST_F(dir_fixture, a_failed_write_leaves_the_old_file_and_is_tried_again) {
    // A file size limit stands in for a full disk (it binds root too, unlike permissions).
    put(save, "[currency]\ncoins=500\n");
    struct rlimit old_limit {};
    getrlimit(RLIMIT_FSIZE, &old_limit);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write fail with EFBIG instead.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = old_limit;
    // Only the soft limit is lowered; the hard one stays, so the process may raise the soft limit
    // again afterwards.
    tiny.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &tiny);
    ini_store ini;
    ini.open(save.string());
    ini.write_text("currency", "coins", "0");
    ini.write_text("padding", "text", std::string(200, 'x'));
    ini.close();
    ini.flush();
    // The state is copied after the flush, when the failure is known. The limit and the signal
    // handler belong to the whole process, so they are restored before anything is checked.
    ini_store::health h = ini.state();
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(h.why, ini_store::problem::write_failed);
    EXPECT_EQ(h.error, EFBIG);
    EXPECT_EQ(slurp(save), "[currency]\ncoins=500\n");
    EXPECT_TRUE(others().empty()) << "no temporary left";

    store_value(ini, save, "round", "2"); // the next changed close, with room again
    EXPECT_TRUE(ini.state().saving());
    // The values from the failed close were kept in memory: coins=0 and the padding reach the file
    // together with the new round, though this bracket set only round.
    EXPECT_EQ(slurp(save), "[currency]\ncoins=0\n\n[padding]\ntext=" + std::string(200, 'x') +
                               "\n\n[stats]\nround=2\n");
}

TEST_F(dir_fixture, a_file_that_cannot_be_read_is_never_written_over) {
    struct {
        const char* name;
        std::function<void()> make;
        const char* why;
    } cases[] = {
        {"a folder", [&] { fs::create_directory(save); }, "folder"},
        {"a FIFO", [&] { ::mkfifo(save.c_str(), 0600); }, "not a regular file"},
        {"a link to a device", [&] { fs::create_symlink("/dev/zero", save); }, "regular"},
        {"too large",
         [&] {
             put(save, "[currency]\ncoins=500\n");
             // Growing the file leaves its valid start in place, so only the size, one byte over
             // the limit, can be the reason for refusing it.
             fs::resize_file(save, ini_store::size_limit + 1);
         },
         "larger than 4 MB"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The row before may have left a folder, a FIFO or a link. For a link this removes the
        // link itself, not the device it points to.
        fs::remove_all(save);
        c.make();
        // symlink_status does not follow links, so a link replaced by a regular file would show as
        // a changed type.
        auto kind = fs::symlink_status(save).type();
        auto size = fs::is_regular_file(save) ? fs::file_size(save) : 0;
        {
            // The store is gone before the file is checked again, so a write made as late as its
            // destructor would be noticed too.
            ini_store ini;
            store_value(ini, save, "coins", "1");
            ini_store::health h = ini.state();
            EXPECT_EQ(h.why, ini_store::problem::unreadable);
            EXPECT_NE(h.detail.find(c.why), std::string::npos) << h.detail;
        }
        EXPECT_EQ(fs::symlink_status(save).type(), kind);
        if (fs::is_regular_file(save)) {
            EXPECT_EQ(fs::file_size(save), size);
        }
        EXPECT_TRUE(others().empty());
    }
}

TEST_F(dir_fixture, a_damaged_file_is_copied_byte_for_byte_before_it_is_written) {
    // The length keeps the NUL: 11 bytes of header line, 9 of coins=41, then 0xFF, NUL, "junk" and
    // a newline make 27.
    const std::string damaged = std::string("[currency]\ncoins=41\n\xff\x00junk\n", 27);
    put(save, damaged);
    {
        ini_store ini;
        ini.open(save.string());
        EXPECT_EQ(ini.read_text("currency", "coins"), "41") << "what could be read is read";
        ini.write_text("currency", "coins", "42");
        ini.close();
        ini.flush();
        ini_store::health h = ini.state();
        EXPECT_TRUE(h.saving());
        // An assertion, because the name is used as a path on the next line.
        ASSERT_TRUE(h.damaged_copy.starts_with("rivetfall.vk.damaged-")) << h.damaged_copy;
        EXPECT_EQ(slurp(dir / h.damaged_copy), damaged);
        // The unreadable line is gone from the save itself; it lives on only in the copy.
        EXPECT_EQ(slurp(save), "[currency]\ncoins=42\n");
    }
    // A clean file is not copied; of many damaged launches the newest three copies stay.
    {
        ini_store clean;
        clean.open(save.string());
        clean.flush();
    }
    EXPECT_EQ(others().size(), 1u);
    // No key is changed in these launches, so opening alone makes the copy. With the one from
    // above there would be five; those for i = 1, 2 and 3 remain.
    for (int i = 0; i < 4; ++i) {
        put(save, damaged + std::to_string(i));
        ini_store ini;
        ini.open(save.string());
        ini.flush();
    }
    std::vector<std::string> copies = others();
    ASSERT_EQ(copies.size(), 3u);
    // Names sort with the newest copy last. Past the shared 27 bytes, its text is the digit of the
    // last launch.
    EXPECT_EQ(slurp(dir / copies.back()).substr(damaged.size()), "3");
}

TEST_F(dir_fixture, one_store_per_folder_writes) {
#if defined(RF_BROWSER)
    GTEST_SKIP() << "in the browser the lock is the page's (tests/browser)";
#endif
    put(save, "[stats]\nround=1\n");
    fs::create_directory(dir / "elsewhere");
    // Held by pointer so that it can be destroyed in mid-test, which gives up the lock. All the
    // stores share one process, so the lock has to tell stores apart, not just processes.
    auto first = std::make_unique<ini_store>();
    ini_store second, other_folder;
    store_value(*first, save, "round", "2");
    store_value(second, save, "round", "3");
    store_value(other_folder, dir / "elsewhere" / "rivetfall.vk", "round", "4");
    EXPECT_TRUE(first->state().saving());
    EXPECT_EQ(second.state().why, ini_store::problem::taken);
    EXPECT_TRUE(other_folder.state().saving());
    EXPECT_EQ(slurp(save), "[stats]\nround=2\n");
    EXPECT_EQ(slurp(dir / "elsewhere" / "rivetfall.vk"), "[stats]\nround=4\n");
    first.reset(); // the game that held the lock has ended: the next one saves
    ini_store third;
    store_value(third, save, "round", "5");
    EXPECT_TRUE(third.state().saving());
    EXPECT_EQ(slurp(save), "[stats]\nround=5\n");
}

TEST_F(dir_fixture, leftover_temporaries_are_cleared_only_under_the_lock) {
#if defined(RF_BROWSER)
    GTEST_SKIP() << "in the browser the lock is the page's (tests/browser)";
#endif
    put(dir / "rivetfall.vk.tmp-Ab12Cd", "[currency]\nco");
    put(dir / "other.txt", "keep");
    ini_store holder;
    holder.open(save.string());
    holder.flush();
    // The cut-off temporary is gone, while a file without the save's temporary prefix is left
    // alone.
    EXPECT_EQ(others(), std::vector<std::string>{"other.txt"});
    put(dir / "rivetfall.vk.tmp-Zz99Yy", "another game's write in flight");
    ini_store late;
    // The holder still has the lock, so this store must not take the new temporary for a leftover:
    // its owner may be about to use it.
    late.open(save.string());
    late.flush();
    EXPECT_EQ(others(), (std::vector<std::string>{"other.txt", "rivetfall.vk.tmp-Zz99Yy"}));
}

TEST_F(dir_fixture, permission_bits_and_links_are_kept) {
    auto mode = [](const fs::path& p) {
        struct stat st {};
        ::stat(p.c_str(), &st);
        // The mask drops the file type from st_mode and keeps the permission, set-id and sticky
        // bits.
        return st.st_mode & 07777;
    };
    for (mode_t m : {0600, 0444, 0640}) {
        SCOPED_TRACE(m);
        // A file left at 0444 by the row before could not be opened for writing by put, so it is
        // removed first. The store, by contrast, must save over a read-only file and leave its
        // mode as it was.
        fs::remove(save);
        put(save, "[stats]\nround=1\n");
        ::chmod(save.c_str(), m);
        ini_store ini;
        store_value(ini, save, "round", "2");
        EXPECT_EQ(mode(save), m);
        EXPECT_EQ(slurp(save), "[stats]\nround=2\n");
    }
    fs::remove(save);
    // A new file asked for with 0666 gets 0666 & ~027 = 0640. The mask is process-wide, so the
    // store does its writing before the old one is put back.
    mode_t old = ::umask(027);
    {
        ini_store fresh;
        store_value(fresh, save, "round", "1");
    }
    ::umask(old);
    EXPECT_EQ(mode(save), 0640u) << "a new file follows the umask";

    // A linked save is written where it points, and stays a link; a link to a file not yet
    // there makes that file.
    fs::create_directory(dir / "real");
    for (const char* target : {"real/existing.vk", "real/new.vk"}) {
        SCOPED_TRACE(target);
        fs::remove(save);
        if (std::string(target) == "real/existing.vk") put(dir / target, "[stats]\nround=1\n");
        // The target is relative, so it is resolved from the folder that holds the link, not from
        // the test's working directory.
        fs::create_symlink(target, save);
        ini_store ini;
        store_value(ini, save, "round", "7");
        EXPECT_TRUE(fs::is_symlink(save));
        EXPECT_EQ(slurp(dir / target), "[stats]\nround=7\n");
    }
}

TEST_F(dir_fixture, the_file_never_goes_back_to_an_older_state) {
    // A reader polls the file while the game closes brackets as fast as it can: every read is
    // one whole state, never older than the one before.
    ini_store ini;
    std::atomic<bool> done = false;
    long seen = 0, reads = 0;
    std::string bad;
    std::thread reader([&] {
        while (!done) {
            file_read r = read_file_bounded(save.string(), 1 << 20);
            // Until the first write lands there is no file, which is no fault.
            if (r.result != file_read::outcome::read) continue;
            ini_document d;
            d.parse(r.bytes);
            // A state without round reads as -1, which is below any seen value and so is recorded
            // as bad.
            long round = std::stol(d.read_text("stats", "round", "-1"));
            // The two keys are set in one bracket, so a mixture of two states shows up: round=7
            // beside twice=12, for example.
            if (round < seen || d.read_text("stats", "twice") != std::to_string(2 * round))
                bad = r.bytes;
            seen = round;
            ++reads;
        }
    });
    const long rounds = 3000;
    for (long r = 1; r <= rounds; ++r) {
        ini.open(save.string());
        ini.write_text("stats", "round", std::to_string(r));
        ini.write_text("stats", "twice", std::to_string(2 * r));
        ini.close();
    }
    ini.flush();
    // Set after the flush, so the reader keeps polling until the last write is done. The strings
    // and counts it fills are read only after the join.
    done = true;
    reader.join();
    EXPECT_EQ(bad, "");
    EXPECT_EQ(slurp(save), "[stats]\nround=3000\ntwice=6000\n");
    save_writer::status w = ini.writer_state();
    // Each bracket sets a new round, so none of the closes counts as unchanged.
    EXPECT_EQ(w.handed, static_cast<std::uint64_t>(rounds));
    EXPECT_EQ(w.written, w.handed);
    std::printf("%ld reads; %llu closes handed over\n", reads,
                static_cast<unsigned long long>(w.handed));
}

} // namespace
} // namespace rf
