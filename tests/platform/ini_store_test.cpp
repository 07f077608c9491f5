// The INI store: forgiving reading of damaged files, and saving that never half-writes.
#include "platform/ini_store.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rf {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct dir_fixture : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("rf-ini-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
};

TEST(ini_reading, damaged_files_keep_every_readable_key) {
    struct {
        const char* name;
        std::string text;
        const char* section;
        const char* key;
        const char* value; // nullptr: absent
    } cases[] = {
        {"plain", "[stats]\nscore_best=40\n", "stats", "score_best", "40"},
        {"crlf", "[stats]\r\nscore_best=40\r\n", "stats", "score_best", "40"},
        {"no final newline", "[stats]\nscore_best=40", "stats", "score_best", "40"},
        {"byte-order mark", "\xEF\xBB\xBF[stats]\nscore_best=40\n", "stats", "score_best", "40"},
        {"blanks and quotes", "[ stats ]\n  score_best =  \"40\"  \n", "stats", "score_best", "40"},
        {"duplicate key keeps the first", "[a]\nk=1\nk=2\n", "a", "k", "1"},
        {"duplicate section continues", "[a]\nk=1\n[b]\nx=1\n[a]\nj=2\n", "a", "j", "2"},
        {"key before any section", "loose=5\n[a]\nk=1\n", "", "loose", "5"},
        {"junk lines are skipped", "[a]\ngarbage\n\x01\x02\xff\nk=1\n", "a", "k", "1"},
        {"truncated section header", "[a]\nk=1\n[sta", "a", "k", "1"},
        {"empty value", "[a]\nk=\n", "a", "k", ""},
        {"empty file", "", "a", "k", nullptr},
        {"binary", std::string("\0\0[\0]=\n=\n", 9), "a", "k", nullptr},
        {"very long line", "[a]\nk=" + std::string(100000, '7') + "\nj=1\n", "a", "j", "1"},
    };
    for (auto& c : cases) {
        ini_store ini;
        ini.parse(c.text);
        EXPECT_EQ(ini.key_exists(c.section, c.key), c.value != nullptr) << c.name;
        if (c.value) {
            EXPECT_EQ(ini.read_text(c.section, c.key), c.value) << c.name;
        }
        // What was read is written back and reads the same again.
        ini_store again;
        again.parse(ini.serialise());
        EXPECT_EQ(again.serialise(), ini.serialise()) << c.name;
    }
}

TEST_F(dir_fixture, close_writes_only_when_something_changed) {
    fs::path p = dir / "rivetfall.vk";
    ini_store ini;
    ini.open(p.string());
    EXPECT_TRUE(ini.close());
    EXPECT_FALSE(fs::exists(p)) << "a close with no change writes nothing";
    ini.open(p.string());
    ini.write_text("currency", "coins", "3");
    EXPECT_TRUE(ini.close());
    EXPECT_EQ(slurp(p), "[currency]\ncoins=3\n");
    auto before = fs::last_write_time(p);
    ini.open(p.string());
    ini.write_text("currency", "coins", "3"); // same value: nothing changed
    EXPECT_TRUE(ini.close());
    EXPECT_EQ(fs::last_write_time(p), before);
    for (auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename(), "rivetfall.vk") << "no temporary left";
}

TEST_F(dir_fixture, a_failed_write_leaves_the_old_file_intact) {
    // A file size limit stands in for a full disk (it binds root too, unlike permissions).
    fs::path p = dir / "rivetfall.vk";
    { std::ofstream(p) << "[currency]\ncoins=500\n"; }
    struct rlimit old_limit {};
    getrlimit(RLIMIT_FSIZE, &old_limit);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = old_limit;
    tiny.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &tiny);
    ini_store ini;
    ini.open(p.string());
    ini.write_text("currency", "coins", "0");
    ini.write_text("padding", "text", std::string(200, 'x'));
    bool ok = ini.close();
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(ok);
    EXPECT_EQ(slurp(p), "[currency]\ncoins=500\n");
    for (auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename(), "rivetfall.vk") << "no temporary left";
}

TEST_F(dir_fixture, a_missing_folder_fails_cleanly) {
    ini_store ini;
    ini.open((dir / "nowhere" / "rivetfall.vk").string());
    EXPECT_FALSE(ini.key_exists("currency", "coins"));
    ini.write_text("currency", "coins", "1");
    EXPECT_FALSE(ini.close());
}

TEST(ini_writing, edge_values_and_keys_survive_a_round_trip) {
    // Found by fuzzing: blanks other than spaces at a value's ends, and a first key that starts
    // with the bytes of a byte-order mark.
    struct {
        const char* key;
        const char* value;
    } cases[] = {{"k", "\tx"}, {"k", "x\t"}, {"k", " x "}, {"k", "\"q\""}, {"\xEF\xBB\xBFk", "1"}};
    for (auto& c : cases) {
        ini_store ini;
        ini.parse("");
        ini.write_text("", c.key, c.value);
        ini_store again;
        again.parse(ini.serialise());
        EXPECT_TRUE(again.key_exists("", c.key)) << c.key;
        EXPECT_EQ(again.read_text("", c.key), c.value) << c.key;
    }
}

TEST_F(dir_fixture, leftover_temporaries_of_a_cut_short_save_are_cleared) {
    fs::path p = dir / "rivetfall.vk";
    { std::ofstream(dir / "rivetfall.vk.tmp-Ab12Cd") << "[currency]\nco"; }
    { std::ofstream(dir / "other.txt") << "keep"; }
    ini_store ini;
    ini.open(p.string());
    EXPECT_TRUE(ini.close());
    EXPECT_FALSE(fs::exists(dir / "rivetfall.vk.tmp-Ab12Cd"));
    EXPECT_TRUE(fs::exists(dir / "other.txt"));
}

TEST(ini_writing, structural_characters_cannot_break_the_file) {
    ini_store ini;
    ini.parse("");
    ini.write_text("a]\n[b", "k=\nx", "v\nw=1");
    ini_store again;
    again.parse(ini.serialise());
    EXPECT_EQ(again.read_text("ab", "kx"), "vw=1");
    EXPECT_FALSE(again.key_exists("b", "x"));
}

} // namespace
} // namespace rf
