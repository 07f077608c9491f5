// The save in a build for the browser, built natively with stand-ins for the page: each write is
// made at once and told to the page, and the page's answers for the lock and for reading the
// save folder back turn saving off as a taken lock and an unreadable file do.
#include "platform/browser_page.hpp"
#include "platform/ini_store.hpp"
#include "platform/save_writer.hpp"
#include "support/whole_file.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace rf {
namespace {

namespace fs = std::filesystem;

using test::slurp;

struct page_fixture : ::testing::Test {
    fs::path dir, save;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("rf-page-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The directory name holds only the process id and the test name, so a killed run could
        // leave files under a name that comes round again, and files() would count them.
        fs::remove_all(dir);
        fs::create_directories(dir);
        save = dir / "rivetfall.vk";
        browser_page::stand_in({});
    }
    void TearDown() override {
        // The answers are set through a static call and do not go away with the fixture, so they
        // are put back for whatever test runs next.
        browser_page::stand_in({});
        // With an error code, a failed clean-up does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::size_t files() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {}));
    }
};

TEST_F(page_fixture, every_write_is_made_before_it_returns_and_told_to_the_page) {
    save_writer w(save.string());
    // A baseline: the checks below hold whatever the count was before.
    const int told = browser_page::written_calls();
    for (const char* bytes : {"[stats]\nround=1\n", "[stats]\nround=2\n", "[stats]\nround=3\n"}) {
        w.write(bytes);
        EXPECT_EQ(slurp(save), bytes) << "on disk as the call returns";
        EXPECT_TRUE(w.state().idle());
    }
    save_writer::status st = w.state();
    EXPECT_EQ(st.handed, 3u);
    EXPECT_EQ(st.written, 3u) << "none coalesced";
    EXPECT_EQ(browser_page::written_calls(), told + 3);
    EXPECT_EQ(files(), 1u) << "no temporary left";

    // A write that fails is not told.
    save_writer nowhere((dir / "gone" / "rivetfall.vk").string());
    // The directory "gone" was never made, so the write ends in ENOENT.
    nowhere.write("x");
    EXPECT_TRUE(nowhere.state().failing);
    EXPECT_EQ(nowhere.state().error, ENOENT);
    EXPECT_EQ(browser_page::written_calls(), told + 3);
}

TEST_F(page_fixture, the_page_answers_for_the_lock_and_for_reading_the_save) {
    const std::string held = "[currency]\ncoins=500\n";
    struct row {
        const char* name;
        browser_page::save_facts facts;
        ini_store::problem why;
    };
    // When both answers are bad the unreadable folder wins over the taken lock, as the last row
    // expects.
    const row rows[] = {
        {"the lock is another tab's", {.lock_taken = true}, ini_store::problem::taken},
        {"the save folder could not be read back",
         {.readable = false},
         ini_store::problem::unreadable},
        {"both", {.lock_taken = true, .readable = false}, ini_store::problem::unreadable},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the store opens it.
        std::ofstream(save, std::ios::binary) << held;
        browser_page::stand_in(r.facts);
        const int told = browser_page::written_calls();
        {
            ini_store ini;
            ini.open(save.string());
            const bool unreadable = r.why == ini_store::problem::unreadable;
            // A taken lock stops only the saving, so the value still reads as 500; an unreadable
            // folder gives an empty text.
            EXPECT_EQ(ini.read_text("currency", "coins"), unreadable ? "" : "500");
            ini.write_text("currency", "coins", "0");
            ini.close();
            ini.flush();
            EXPECT_EQ(ini.state().why, r.why);
            if (unreadable) {
                EXPECT_EQ(ini.state().detail, "the browser's storage could not be read");
            }
        }
        // The store's block has ended, so a write put off until its destructor would show here
        // too.
        EXPECT_EQ(slurp(save), held);
        EXPECT_EQ(files(), 1u) << "no lock file, no temporary";
        EXPECT_EQ(browser_page::written_calls(), told);
    }
    // The page says all is well: the same store saves.
    browser_page::stand_in({});
    ini_store ini;
    ini.open(save.string());
    EXPECT_EQ(ini.read_text("currency", "coins"), "500");
    ini.write_text("currency", "coins", "501");
    ini.close();
    EXPECT_TRUE(ini.state().saving());
    EXPECT_EQ(slurp(save), "[currency]\ncoins=501\n");
}

} // namespace
} // namespace rf
