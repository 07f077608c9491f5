// The save store: how stored texts read, the increment rules, and a save folder that fails.
#include "records/save_file.hpp"

#include "support/test_game.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>

namespace rf {
namespace {

// Exercises the save store from single stored texts up to whole files. A bracket opens the save
// for its scope, gets, sets and increments work inside it, and tests that look at the file itself
// call sc_flush first. When saving fails, the store keeps a notice for the player, which
// sc_notices returns and sc_tell_notices prints to the error stream. Each test that touches the
// disk uses its own temporary folder. The last test feeds raw bytes to the import check, which
// needs no store.
TEST(save_store, how_stored_texts_read) {
    struct {
        const char* stored;
        // In these rows a value stays text when it has no digit in it, which is why "nan" and
        // "inf" are text while "abc12" is a number.
        bool is_text;
        // The number at the front counts and the rest is dropped, so "12abc" gives 12. With no
        // number at the front, as in "abc12", or one too large for a double, as in "1e999", the
        // result is 0 and not an infinity.
        double number;
    } cases[] = {
        {"12", false, 12},         {"-5", false, -5},    {"+3", false, 3},     {"2.50", false, 2.5},
        {"83.466", false, 83.466}, {"1e3", false, 1000}, {"12abc", false, 12}, {".5", false, 0.5},
        {"  7 ", false, 7},        {"abc12", false, 0},  {"--1", false, 0},    {"1e999", false, 0},
        {"-1e999", false, 0},      {"", true, 0},        {"abc", true, 0},     {"nan", true, 0},
        {"inf", true, 0},
    };
    for (auto& c : cases) {
        save_value v = sc_parse(c.stored);
        EXPECT_EQ(v.is_text, c.is_text) << '"' << c.stored << '"';
        EXPECT_EQ(v.as_number(), c.number) << '"' << c.stored << '"';
        if (c.is_text) {
            EXPECT_EQ(v.text, std::string(c.stored)) << '"' << c.stored << '"';
        }
    }
}

TEST(save_store, operations_on_a_first_launch) {
    testing::temp_dir dir;
    save_store s;
    s.dir = dir.path.string();
    {
        const sc_bracket bracket(s);
        EXPECT_EQ(sc_get(s, "currency", "coins").as_number(), 0);
        EXPECT_FALSE(sc_get(s, "currency", "coins").is_text)
            << "an absent key reads as the number 0";
        // An increment returns the new total, here 0 + 3.
        EXPECT_EQ(sc_inc(s, "currency", "coins", 3), 3);
        EXPECT_EQ(sc_inc(s, "stats", "bots_missed", 0), 1) << "an increment by 0 adds 1";
        EXPECT_EQ(sc_inc(s, "stats", "bots_missed", "1"), 2) << "the text 1 adds 1";
        EXPECT_EQ(sc_set(s, "currency", "coins", 400), 400);
        // Read back below with exact equality, so the stored text must keep enough digits to give
        // the same double.
        sc_set(s, "stats", "time_survived_best", 83.46666666666667);
        sc_set(s, "misc", "word", std::string_view("letters"));
    }
    // The file is opened directly next, past the store, so pending writes have to reach the disk
    // first.
    sc_flush(s);

    std::ifstream in(dir.path / "rivetfall.vk");
    ASSERT_TRUE(in) << "the first write creates rivetfall.vk in the save folder";
    {
        const sc_bracket bracket(s);
        EXPECT_EQ(sc_get(s, "currency", "coins").as_number(), 400);
        EXPECT_EQ(sc_get(s, "stats", "time_survived_best").as_number(), 83.46666666666667);
        EXPECT_EQ(sc_get(s, "misc", "word").text, "letters");
        EXPECT_EQ(sc_get(s, "stats", "bots_missed").as_number(), 2);
    }
    EXPECT_TRUE(sc_notices(s).empty());
}

TEST(save_store, a_text_value_counts_as_zero_in_an_increment_and_other_keys_survive) {
    testing::temp_dir dir;
    {
        // The unnamed stream closes at the end of the statement, so the bytes are on disk before
        // the store reads them.
        std::ofstream(dir.path / "rivetfall.vk")
            << "[kills]\nzombie=oops\nrhino=4\n[ads]\ndisabled=1\n";
    }
    save_store s;
    s.dir = dir.path.string();
    {
        const sc_bracket bracket(s);
        EXPECT_EQ(sc_inc(s, "kills", "zombie", 1), 1);
    }
    // A new bracket reads the save after the increment, showing that a neighbouring key and a
    // different section both came through the write.
    const sc_bracket bracket(s);
    EXPECT_EQ(sc_get(s, "kills", "rhino").as_number(), 4);
    EXPECT_EQ(sc_get(s, "ads", "disabled").as_number(), 1);
}

TEST(save_store, an_open_inside_an_open_bracket_loses_nothing) {
    testing::temp_dir dir;
    save_store s;
    s.dir = dir.path.string();
    {
        const sc_bracket outer(s);
        // This change is still pending when the inner bracket opens. If opening simply reloaded
        // the file, the 5 coins would be lost.
        sc_inc(s, "currency", "coins", 5);
        {
            const sc_bracket inner(s); // the outer bracket's changes are written first
            sc_inc(s, "kills", "rhino", 1);
        }
        // After a nested bracket ends, the outer one no longer has an open file, so further reads
        // or writes there would need a bracket of their own.
        EXPECT_FALSE(s.ini.is_open()) << "the inner bracket's end closed the file";
    }
    const sc_bracket bracket(s);
    EXPECT_EQ(sc_get(s, "currency", "coins").as_number(), 5);
    EXPECT_EQ(sc_get(s, "kills", "rhino").as_number(), 1);
}

TEST(save_store, the_player_is_told_once_why_progress_is_not_saved) {
    testing::temp_dir dir;
    std::filesystem::create_directories(dir.path / "damaged");
    std::ofstream(dir.path / "damaged" / "rivetfall.vk") << "[currency]\ncoins=9\n\x01\x02\n";
    // Takes the "taken" folder for the whole test. Its bracket closes at once, but the folder
    // stays held while the holder lives, so it must be declared outside the loop.
    save_store holder;
    holder.dir = (dir.path / "taken").string();
    std::filesystem::create_directories(holder.dir);
    { const sc_bracket bracket(holder); }
    struct {
        // The "missing" folder is never created, and "damaged" holds control bytes after a
        // readable section.
        const char* folder;
        const char* words;
    } cases[] = {
        {"missing", "Progress is not being saved: the save folder does not exist."},
        {"taken", "Progress is not being saved: Rivetfall is already running with this save "
                  "folder."},
        {"damaged", "Your save file was damaged; a copy was kept as rivetfall.vk.damaged-"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.folder);
        save_store s;
        s.dir = (dir.path / c.folder).string();
        ::testing::internal::CaptureStderr();
        // Three rounds of failed saving must still leave one notice in the list and one line on
        // the error stream, so telling again is harmless.
        for (int i = 0; i < 3; ++i) {
            {
                const sc_bracket bracket(s);
                sc_inc(s, "currency", "coins", 1);
            }
            sc_flush(s);
            sc_tell_notices(s);
            std::vector<std::string> told = sc_notices(s);
            ASSERT_EQ(told.size(), 1u);
            // Only the start is compared, because the name of the kept copy goes on after
            // "damaged-".
            EXPECT_TRUE(told[0].starts_with(c.words)) << told[0];
        }
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(s.path_for("rivetfall")), std::string::npos) << err;
    }
}

TEST(save_store, storage_that_loses_its_writes_turns_saving_off) {
    testing::temp_dir dir;
    save_store s;
    s.dir = dir.path.string();
    {
        sc_bracket b(s);
        sc_set(s, "currency", "coins", 7);
    }
    sc_flush(s);
    const std::string kept = "[currency]\ncoins=7\n";
    sc_storage_failed(s, ENOSPC, "the browser's storage is full");
    // The first failure decides the notice: ENOSPC gives "the disk is full", and the later EIO
    // neither replaces it nor adds a second.
    sc_storage_failed(s, EIO, "a later reason is not the one told");
    {
        sc_bracket b(s);
        // Setting a value after the failure is allowed, but it does not reach the file, which
        // still reads coins=7 below.
        sc_set(s, "currency", "coins", 8);
    }
    sc_flush(s);
    std::ifstream in(dir.path / "rivetfall.vk");
    std::string on_disk((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(on_disk, kept) << "nothing is written once the storage failed";
    ASSERT_EQ(sc_notices(s),
              std::vector<std::string>{"Progress is not being saved: the disk is full."});
    ::testing::internal::CaptureStderr();
    sc_tell_notices(s);
    std::string err = ::testing::internal::GetCapturedStderr();
    // The detail passed with the failure goes to the error stream, while the notice for the player
    // holds just the plain reason.
    EXPECT_NE(err.find("the browser's storage is full"), std::string::npos) << err;
}

TEST(save_store, a_file_offered_as_the_save_is_read_as_at_start) {
    struct {
        // A std::string rather than a C string, so the row with an explicit length of 9 can carry
        // a zero byte in its middle.
        std::string bytes;
        const char* refusal; // empty: accepted
    } cases[] = {
        {"[currency]\ncoins=500\n[stats]\ntime_survived_best=83.5\n", ""},
        {"\xEF\xBB\xBF; a comment\r\n[currency]\r\ncoins = \"5\"\r\n", ""},
        {std::string("[a]\nb=1\0\n", 9), "it is not a text file"},
        {"\xFF\xFE[\0a\0]\0", "it is not a text file"},
        {"[a]\nb=\xC3\x28\n", "it is not a text file"},
        {"[a]\nb=1\njunk\n", "it is not a Rivetfall save (1 line of it could not be read)"},
        {"PK\x03\x04 zipped\nmore\n",
         "it is not a Rivetfall save (2 lines of it could not be read)"},
        {"", "it holds no saved progress"},
        {"; only a comment\n[empty]\n", "it holds no saved progress"},
        {std::string(ini_store::size_limit + 1, ';'), "it is far larger than any save"},
    };
    // The last row is one long comment, yet it is refused for its size and not for holding no
    // progress, so the size is judged first. The failure message is cut to 40 bytes because of
    // that row.
    for (auto& c : cases)
        EXPECT_EQ(sc_import_refusal(c.bytes), c.refusal) << c.bytes.substr(0, 40);
}

} // namespace
} // namespace rf
